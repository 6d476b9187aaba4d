// Start-up as whole processes, wall-clock: the game up to its first drawn home-screen frame
// with the caches of an earlier start warm (beat maps, kept labels), against a bare SDL program
// that opens a window and presents one frame. The game reports the milliseconds it spent
// loading content and drawing its first frame, kept as counters. Then the headless demo, first
// launch against a later one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "process.h"

namespace fs = std::filesystem;

namespace {

std::string Probe() {
  return (fs::canonical("/proc/self/exe").parent_path() / "startup_probe").string();
}

void BM_Bare(benchmark::State& state) {
  for (auto _ : state)
    if (bench::RunProcess({Probe(), "bare"}).exitCode != 0) state.SkipWithError("bare failed");
}

void BM_Game(benchmark::State& state) {
  const fs::path data = fs::path(LOOPSTAGE_BENCH_CONTENT_DIR).parent_path() / "bench-startup";
  // A first start fills the caches (beat maps, kept labels, preferences); the measured ones
  // find them warm.
  bench::RunProcess({Probe(), "game", LOOPSTAGE_BENCH_CONTENT_DIR, data.string()});
  double loading = 0, frame = 0, runs = 0;
  for (auto _ : state) {
    const auto r = bench::RunProcess({Probe(), "game", LOOPSTAGE_BENCH_CONTENT_DIR, data.string()});
    if (r.exitCode != 0) {
      state.SkipWithError("game start-up failed");
      break;
    }
    double built = 0, drawn = 0;
    if (std::sscanf(r.out.c_str(), "%lf %lf", &built, &drawn) != 2) {
      state.SkipWithError("game start-up printed no timings");
      break;
    }
    loading += built;
    frame += drawn;
    ++runs;
  }
  state.counters["content_ms"] = runs > 0 ? loading / runs : 0;
  state.counters["first_frame_ms"] = runs > 0 ? frame / runs : 0;
}

// The headless demo as a whole process (launch, themes, placements, the battle, the WAV and
// pictures written), wall clock: a first launch on a fresh data folder and cache against a later
// launch over what the first one left.
const fs::path kDemo = fs::path(LOOPSTAGE_BENCH_CONTENT_DIR).parent_path() / "bench-demo";

bool Demo(benchmark::State& state) {
  setenv("XDG_CACHE_HOME", (kDemo / "cache").c_str(), 1);
  const auto r =
      bench::RunProcess({LOOPSTAGE_BENCH_GAME, "--headless", "--demo", "--content",
                         LOOPSTAGE_BENCH_CONTENT_DIR, "--data-dir", (kDemo / "data").string(),
                         "--output", (kDemo / "out").string(), "--log-level", "error"});
  if (r.exitCode == 0) return true;
  state.SkipWithError("the demo failed");
  return false;
}

void BM_DemoFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(kDemo);
    state.ResumeTiming();
    if (!Demo(state)) break;
  }
}
void BM_DemoLater(benchmark::State& state) {
  fs::remove_all(kDemo);
  if (!Demo(state)) return;
  for (auto _ : state)
    if (!Demo(state)) break;
}

BENCHMARK(BM_Bare)->Name("startup/bare_sdl")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Game)->Name("startup/game")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFirst)
    ->Name("startup/demo_first")
    ->UseRealTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoLater)
    ->Name("startup/demo_later")
    ->UseRealTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
