#!/usr/bin/env bash
# Runs every fuzz target (or those named), FUZZ_PARALLEL at a time, each for FUZZ_SECONDS
# (0: no time limit) or until FUZZ_RUNS executions (0: no limit), whichever comes first;
# FUZZ_MAX_LEN caps the input size (0: libFuzzer's choice). FUZZ_JOBS > 1 runs that many
# libFuzzer workers on each target (-jobs/-workers, sharing its corpus): FUZZ_RUNS is then
# the target's total, split evenly between them, and its executions are the sum of the
# workers' final stats. FUZZ_PARALLEL x FUZZ_JOBS processes run at once.
# A target's inputs are mutated with fuzz/<target>.dict when there is one, else fuzz/json.dict.
# New inputs go to build/fuzz/corpus-work/<target>; FUZZ_MERGE=1 then minimises them into the
# committed corpus fuzz/corpus/<target> with -merge=1. A crash, leak or timeout leaves its
# input under build/fuzz/artifacts/<target>/ and fails the run.
# Each target's executions (libFuzzer's final stats) are printed and written to
# <build-dir>/summary.txt; <build-dir>/executions.tsv keeps every run, so the summary also
# shows the total executions of each target over all runs in this build folder. The last run of
# each target is kept in fuzz/FIGURES.md (fuzz/figures.py), for committing with its corpus.
#   fuzz/run.sh [build-dir] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build/fuzz}
shift || true
mkdir -p "$BUILD_DIR"
BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
SECONDS_EACH=${FUZZ_SECONDS:-180}
RUNS=${FUZZ_RUNS:-0}
PARALLEL=${FUZZ_PARALLEL:-2}
MERGE=${FUZZ_MERGE:-0}
MAX_LEN=${FUZZ_MAX_LEN:-0}
JOBS=${FUZZ_JOBS:-1}
# Leaks of third-party decoders are listed there; any other leak still fails the run.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
LEDGER="$BUILD_DIR/executions.tsv"
SUMMARY="$BUILD_DIR/summary.txt"
RESULTS="$BUILD_DIR/results-$$"
# The code fuzzed: the commit checked out when the run starts.
COMMIT=$(git rev-parse --short HEAD 2>/dev/null || echo -)
# The loaders under fuzz read their input from a scratch file: keep it in memory when we can.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$BUILD_DIR"/fuzz/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
if [ ${#targets[@]} -eq 0 ] || [ ! -x "$BUILD_DIR/fuzz/fuzz_${targets[0]}" ]; then
  echo "no fuzz targets in $BUILD_DIR/fuzz: build the fuzz preset first" >&2
  exit 1
fi

run_one() {
  local name=$1 exe="$BUILD_DIR/fuzz/fuzz_$1"
  local work="$BUILD_DIR/corpus-work/$name" artifacts="$BUILD_DIR/artifacts/$name"
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$name"
  local log="$BUILD_DIR/fuzz-$name.log" dict=fuzz/json.dict
  [ -f "fuzz/$name.dict" ] && dict="fuzz/$name.dict"
  local cmd=("$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048
    -print_final_stats=1 -dict="$PWD/$dict" -artifact_prefix="$artifacts/")
  [ "$RUNS" != 0 ] && cmd+=(-runs="$(((RUNS + JOBS - 1) / JOBS))")
  [ "$MAX_LEN" != 0 ] && cmd+=(-max_len="$MAX_LEN")
  # Each worker writes its output to fuzz-<job>.log in the folder it starts in.
  local workers="$BUILD_DIR/workers/$name"
  rm -rf "$workers" && mkdir -p "$workers"
  [ "$JOBS" -gt 1 ] && cmd+=(-jobs="$JOBS" -workers="$JOBS")
  local started=$SECONDS
  if (cd "$workers" && ASAN_OPTIONS=detect_leaks=1 "${cmd[@]}" "$work" \
      "$OLDPWD/fuzz/corpus/$name") >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
  fi
  # With workers, the log repeats each one's output as it ends; count them from their own files.
  local stats=("$log") execs
  [ "$JOBS" -gt 1 ] && stats=("$workers"/fuzz-*.log)
  execs=$(awk '/stat::number_of_executed_units/ {s += $2; n++} END {if (n) print s}' \
    "${stats[@]}")
  local elapsed=$((SECONDS - started))
  if [ "$MERGE" = 1 ] && [ "$status" = ok ]; then
    local merged="$BUILD_DIR/corpus-merged/$name"
    rm -rf "$merged" && mkdir -p "$merged"
    # Edges only (no hit counters), so the committed corpus stays a few hundred files.
    "$exe" -merge=1 -use_counters=0 "$merged" "fuzz/corpus/$name" "$work" >>"$log" 2>&1
    # Inputs of fixed faults keep their names (libFuzzer names merged files by SHA-1) and stay
    # even when the fix leaves them no new edges.
    local kept
    for kept in "fuzz/corpus/$name"/regression_*; do
      [ -f "$kept" ] || continue
      rm -f "$merged/$(sha1sum "$kept" | cut -d' ' -f1)"
      cp "$kept" "$merged/"
    done
    rm -rf "fuzz/corpus/$name" && mv "$merged" "fuzz/corpus/$name"
  fi
  local crashes
  crashes=$(find "$artifacts" -type f | wc -l)
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$name" "$status" "${execs:-0}" \
    "$elapsed" "$crashes" >>"$LEDGER"
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$status" "${execs:-0}" "$elapsed" \
    "$crashes" "$JOBS" "$MAX_LEN" "$(find "fuzz/corpus/$name" -type f | wc -l)" \
    "$(find "fuzz/corpus/$name" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')" \
    >"$RESULTS/$name"
  printf '%-26s %-6s executions=%-12s seconds=%-6s artifacts=%-3s corpus=%s\n' "$name" \
    "$status" "${execs:-?}" "$elapsed" "$crashes" "$(find "fuzz/corpus/$name" -type f | wc -l)"
  [ "$status" = ok ]
}
export -f run_one
export BUILD_DIR SECONDS_EACH RUNS MERGE MAX_LEN JOBS LEDGER RESULTS

mkdir -p "$RESULTS"
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_one "$@"' _ {} || failed=1

# This run and, per target, every run recorded in the ledger.
{
  printf '%-26s %-6s %14s %8s %9s %16s\n' target status executions seconds artifacts \
    total-executions
  for name in "${targets[@]}"; do
    [ -f "$RESULTS/$name" ] || continue
    IFS=$'\t' read -r _ status execs elapsed crashes _ <"$RESULTS/$name"
    total=$(awk -F'\t' -v n="$name" '$2 == n {s += $4} END {printf "%d", s}' "$LEDGER")
    printf '%-26s %-6s %14s %8s %9s %16s\n' "$name" "$status" "$execs" "$elapsed" "$crashes" \
      "$total"
  done
} >"$SUMMARY"
python3 fuzz/figures.py "$RESULTS" fuzz/FIGURES.md "$COMMIT"
rm -rf "$RESULTS"
echo
cat "$SUMMARY"
echo "summary: $SUMMARY"
exit $failed
