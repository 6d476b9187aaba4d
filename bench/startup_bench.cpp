// Start-up as whole processes, wall-clock: the game up to its first drawn home-screen frame
// with the caches of an earlier start warm (beat maps, kept labels), against a bare SDL program
// that opens a window and presents one frame. The game reports the milliseconds it spent
// loading content and drawing its first frame, kept as counters.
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

BENCHMARK(BM_Bare)->Name("startup/bare_sdl")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Game)->Name("startup/game")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
