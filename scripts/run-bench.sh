#!/usr/bin/env bash
# Runs every benchmark under bench/ with repetitions and writes docs/PERFORMANCE.md from the
# Google Benchmark JSON they produce. Usage: scripts/run-bench.sh [build dir] (build/default).
#   BENCH_REPETITIONS (5)  runs of each benchmark, for the min-max spread
#   BENCH_OUT             where the JSON goes (<build dir>/bench-results)
#   BENCH_REALTIME_SECONDS (600)  length of the real-time run under load (bench/realtime_bench.cpp)
#   BENCH_ONLY            some of: mixer render game startup content video realtime; only those
#                         run, and only their sections of docs/PERFORMANCE.md are rewritten
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build/default}" && pwd)"
reps="${BENCH_REPETITIONS:-5}"
out="${BENCH_OUT:-$build/bench-results}"
bin="$build/bench"
rm -rf "$out"
mkdir -p "$out"
# Windows and sound need no display or sound card.
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"; fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

only="${BENCH_ONLY:-}"
want() { [[ -z "$only" || " $only " == *" $1 "* ]]; }
# The sections of the report each part's figures fill.
declare -A heading=([mixer]="Mixer" [render]="Rendering" [startup]="Start-up"
  [game]="Memory|The whole game, headless, without drawing" [content]="Content generation and beat maps"
  [video]="Video export" [realtime]="Real-time safety")

run() {  # name binary [google benchmark arguments...]
  local name="$1" exe="$2"
  shift 2
  echo "== $name" >&2
  ${NICE:+nice -n "$NICE"} "$exe" --benchmark_repetitions="${REPS:-$reps}" --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json --benchmark_enable_random_interleaving=true "$@" >&2
}

want mixer && run mixer "$bin/mixer_bench"
want render && run render "$bin/render_bench"
# One game per process: the game's singletons live once per run. The processes take turns, one
# repetition each round, so a spell of load elsewhere on the machine falls on every catalog size
# alike instead of on one of them; the report gathers each benchmark's rounds.
want game && for ((round = 1; round <= reps; round++)); do
  for filter in '^game/empty_engine$' '^game/battle/20$' '^game/battle_every_theme/20$' \
    '^game/battle_every_theme/100$' '^game/battle_every_theme/200$' '^memory/every_theme' \
    '^game/first_placement/'; do
    name="${filter//[^a-z0-9_]/-}"
    # A second a repetition: a burst of load elsewhere on the machine weighs less in a figure.
    REPS=1 run "game${name}.round${round}" "$bin/game_bench" --benchmark_filter="$filter" \
      --benchmark_min_time=1
  done
done
want startup && run startup "$bin/startup_bench"
want content && run content "$bin/content_bench"
# Each repetition is one whole export of a minute (about 25 s), held to four cores.
want video && REPS=3 run video "$bin/video_export_bench"
# Once, last and at the lowest priority: it keeps every other core busy for its whole length.
want realtime && REPS=1 NICE=19 run realtime "$bin/realtime_bench"

sections=()
for part in $only; do IFS='|' read -ra names <<<"${heading[$part]}"; sections+=("${names[@]}"); done
python3 "$here/scripts/bench_report.py" "$out" "$here/docs/PERFORMANCE.md" "${sections[@]}"
echo "wrote $here/docs/PERFORMANCE.md" >&2
