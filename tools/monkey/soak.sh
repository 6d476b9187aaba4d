#!/usr/bin/env bash
# The soak: SOAK_HOURS simulated hours of monkey play split over SOAK_PARALLEL processes with
# seeds SOAK_SEED, SOAK_SEED+1, ... Reports go to SOAK_DIR/monkey-<seed>.txt; fails when any
# process fails (a failed check, a sanitizer report, a crash).
# Usage: soak.sh <build dir>
set -uo pipefail
build=${1:?build dir}
hours=${SOAK_HOURS:-24}
parallel=${SOAK_PARALLEL:-1}
seed=${SOAK_SEED:-1}
dir=${SOAK_DIR:-$build/soak}
mkdir -p "$dir"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
each=$(awk -v h="$hours" -v p="$parallel" 'BEGIN { printf "%.4f", h / p }')
echo "soak: $hours simulated hours as $parallel x $each h, reports in $dir"
pids=()
for ((i = 0; i < parallel; i++)); do
  s=$((seed + i))
  "$build/tools/monkey/monkey" --hours "$each" --seed "$s" --report "$dir/monkey-$s.txt" \
    >"$dir/monkey-$s.log" 2>&1 &
  pids+=($!)
done
status=0
for ((i = 0; i < parallel; i++)); do
  s=$((seed + i))
  if wait "${pids[$i]}"; then
    echo "seed $s: passed"
  else
    echo "seed $s: FAILED (see $dir/monkey-$s.log)"
    tail -n 20 "$dir/monkey-$s.log"
    status=1
  fi
done
exit $status
