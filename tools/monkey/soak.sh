#!/usr/bin/env bash
# The soak: SOAK_HOURS simulated hours of monkey play split over SOAK_PARALLEL processes with
# seeds SOAK_SEED, SOAK_SEED+1, ..., the game's clock stepping SOAK_FPS frames a second. Each process writes its hourly figures to
# SOAK_DIR/monkey-<seed>.txt and its console (sanitizer reports included) to monkey-<seed>.log;
# the table of all runs goes to SOAK_DIR/soak-summary.txt. Fails when any process fails (a
# failed check, a sanitizer report, a crash).
# Usage: soak.sh <build dir>
set -uo pipefail
build=${1:?build dir}
hours=${SOAK_HOURS:-24}
parallel=${SOAK_PARALLEL:-1}
seed=${SOAK_SEED:-1}
fps=${SOAK_FPS:-60}
dir=${SOAK_DIR:-$build/soak}
mkdir -p "$dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
each=$(awk -v h="$hours" -v p="$parallel" 'BEGIN { printf "%.4f", h / p }')
echo "soak: $hours simulated hours as $parallel x $each h at $fps frames a second, reports in $dir"
pids=()
for ((i = 0; i < parallel; i++)); do
  s=$((seed + i))
  (
    started=$(date +%s)
    "$build/tools/monkey/monkey" --hours "$each" --seed "$s" --fps "$fps" --report "$dir/monkey-$s.txt" \
      >"$dir/monkey-$s.log" 2>&1
    status=$?
    echo "$(($(date +%s) - started))" >"$dir/monkey-$s.wall"
    exit $status
  ) &
  pids+=($!)
done
status=0
results=()
for ((i = 0; i < parallel; i++)); do
  s=$((seed + i))
  if wait "${pids[$i]}"; then
    results+=("passed")
  else
    results+=("FAILED")
    status=1
  fi
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.3f", b / a; else print "-" }'; }
summary="$dir/soak-summary.txt"
{
  echo "soak of $(date -u '+%Y-%m-%d %H:%M UTC'): $hours simulated hours as $parallel x $each h" \
    "at $fps frames a second"
  printf '%-6s %-8s %-10s %-9s %-11s %-17s %-16s %-11s %-17s %-16s %s\n' seed result \
    "sim hours" "wall min" "sanitizer" "peak RSS 1st kB" "peak RSS last kB" "last/first" \
    "live heap 1st kB" "live heap last kB" "last/first"
  for ((i = 0; i < parallel; i++)); do
    s=$((seed + i))
    log="$dir/monkey-$s.log"
    reports=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log")
    minutes=$(sed -n 's/^monkey: \([0-9]*\) simulated minutes, .*/\1/p' "$log" | tail -n 1)
    peaks=$(sed -n 's/^monkey: peak RSS first hour \([0-9]*\) kB, last hour \([0-9]*\) kB.*/\1 \2/p' \
      "$log" | tail -n 1)
    read -r first last <<<"${peaks:-- -}"
    heaps=$(sed -n 's/^monkey: peak live heap first hour \([0-9]*\) kB, last hour \([0-9]*\) kB.*/\1 \2/p' \
      "$log" | tail -n 1)
    read -r heapFirst heapLast <<<"${heaps:-- -}"
    wall=$(cat "$dir/monkey-$s.wall" 2>/dev/null || echo 0)
    printf '%-6s %-8s %-10s %-9s %-11s %-17s %-16s %-11s %-17s %-16s %s\n' "$s" "${results[$i]}" \
      "$(awk -v m="${minutes:-0}" 'BEGIN { printf "%.2f", m / 60 }')" \
      "$(awk -v w="$wall" 'BEGIN { printf "%.1f", w / 60 }')" "$reports" "$first" "$last" \
      "$(ratio "$first" "$last")" "$heapFirst" "$heapLast" "$(ratio "$heapFirst" "$heapLast")"
  done
} >"$summary"
cat "$summary"
for ((i = 0; i < parallel; i++)); do
  if [ "${results[$i]}" != passed ]; then
    echo "seed $((seed + i)) failed, the end of $dir/monkey-$((seed + i)).log:"
    tail -n 20 "$dir/monkey-$((seed + i)).log"
  fi
done
exit $status
