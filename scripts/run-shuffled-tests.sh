#!/usr/bin/env bash
# Runs every test binary of a build as one process with its tests in random order, once per
# seed (ctest runs each test in a process of its own, which hides state one test leaves for
# another). Usage: run-shuffled-tests.sh BUILD_DIR [SEED ...]   (default seeds: 1 2 3)
set -euo pipefail
build="$(cd "${1:?usage: run-shuffled-tests.sh BUILD_DIR [SEED ...]}" && pwd)"
shift
seeds=("$@")
[ ${#seeds[@]} -eq 0 ] && seeds=(1 2 3)
mapfile -t binaries < <(find "$build/tests" -maxdepth 1 -type f -executable -name '*_tests' | sort)
[ ${#binaries[@]} -gt 0 ] || { echo "run-shuffled-tests: no test binaries under $build/tests" >&2; exit 1; }
logs="$build/shuffled"
mkdir -p "$logs"
failed=0
for seed in "${seeds[@]}"; do
  pids=()
  for binary in "${binaries[@]}"; do
    name=$(basename "$binary")
    # Tests find their artifacts relative to the build folder, as under ctest.
    (cd "$build" && "$binary" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 \
       >"$logs/$name.seed$seed.log" 2>&1) &
    pids+=("$!:$name")
  done
  for entry in "${pids[@]}"; do
    if wait "${entry%%:*}"; then
      echo "shuffled seed $seed: ${entry#*:} passed"
    else
      echo "shuffled seed $seed: ${entry#*:} FAILED (log: $logs/${entry#*:}.seed$seed.log)"
      grep -E '^\[  FAILED  \] [A-Za-z]' "$logs/${entry#*:}.seed$seed.log" | sort -u | head -20 || true
      failed=1
    fi
  done
done
exit "$failed"
