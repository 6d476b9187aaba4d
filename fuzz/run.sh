#!/usr/bin/env bash
# Runs every fuzz target (or those named) for FUZZ_SECONDS each, FUZZ_PARALLEL at a time.
# New inputs go to build/fuzz/corpus-work/<target>; FUZZ_MERGE=1 then minimises them into the
# committed corpus fuzz/corpus/<target> with -merge=1. A crash, leak or timeout leaves its
# input under build/fuzz/artifacts/<target>/ and fails the run.
#   fuzz/run.sh [build-dir] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build/fuzz}
shift || true
SECONDS_EACH=${FUZZ_SECONDS:-180}
PARALLEL=${FUZZ_PARALLEL:-2}
MERGE=${FUZZ_MERGE:-0}
DICT=fuzz/json.dict
# The loaders under fuzz read their input from a scratch file: keep it in memory when we can.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$BUILD_DIR"/fuzz/fuzz_*; do targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

run_one() {
  local name=$1 exe="$BUILD_DIR/fuzz/fuzz_$1"
  local work="$BUILD_DIR/corpus-work/$name" artifacts="$BUILD_DIR/artifacts/$name"
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$name"
  local log="$BUILD_DIR/fuzz-$name.log"
  if ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -dict="$DICT" \
      -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    status=ok
  else
    status=FAILED
  fi
  local execs
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  if [ "$MERGE" = 1 ] && [ "$status" = ok ]; then
    local merged="$BUILD_DIR/corpus-merged/$name"
    rm -rf "$merged" && mkdir -p "$merged"
    # Edges only (no hit counters), so the committed corpus stays a few hundred files.
    "$exe" -merge=1 -use_counters=0 "$merged" "fuzz/corpus/$name" "$work" >>"$log" 2>&1
    rm -rf "fuzz/corpus/$name" && mv "$merged" "fuzz/corpus/$name"
  fi
  printf '%-26s %-6s executions=%-12s corpus=%s\n' "$name" "$status" "${execs:-?}" \
    "$(find "fuzz/corpus/$name" -type f | wc -l)"
  [ "$status" = ok ]
}
export -f run_one
export BUILD_DIR SECONDS_EACH MERGE DICT

printf '%s\n' "${targets[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_one "$@"' _ {}
