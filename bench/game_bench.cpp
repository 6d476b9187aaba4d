// The whole game headless without drawing: the battle theme with ten characters placed, the
// bar, the tutorial, the popups and the ads stand-in, audio mixed offline on this thread. CPU
// time per simulated frame (a) with the 20 generated characters, and (b) with catalogs of 20,
// 100 and 200 characters after every theme was visited (one loop player per character and
// theme kept alive), so the growth with the catalog shows. The floor is an engine frame with an
// empty scene. `--probe-memory` runs in a child process: every theme visited, then the peak
// resident memory and the decoded audio of those themes are printed.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/process_memory.h"
#include "game_rig.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

fs::path BeatMapCache() {
  return bench::GeneratedContent().parent_path() / "bench-beatmaps";
}

// One rig at a time (the game's singletons are per scene), kept across repetitions.
struct Current {
  std::string key;
  std::unique_ptr<bench::GameRig> rig;
};
Current& Rig() {
  static Current current;
  return current;
}

bench::GameRig& Battle(size_t characters, bool everyTheme) {
  const std::string key = std::to_string(characters) + (everyTheme ? "/all" : "/battle");
  Current& c = Rig();
  if (c.key != key) {
    c.rig.reset();
    c.rig = std::make_unique<bench::GameRig>(
        characters == 20 ? bench::GeneratedContent()
                         : bench::SyntheticContent(bench::GeneratedContent(), characters),
        BeatMapCache());
    if (everyTheme) c.rig->VisitEveryTheme();
    c.rig->Play(GameStyle::Battle);
    c.rig->Place(10);
    c.key = key;
  }
  return *c.rig;
}

void Frames(benchmark::State& state, bench::GameRig& rig) {
  engine::HeadlessRunner& runner = rig.Runner();
  for (auto _ : state) runner.Frames(1);
  state.counters["players"] = static_cast<double>(rig.Players());
  state.counters["characters"] = static_cast<double>(rig.Characters());
}

void BM_Battle(benchmark::State& state) {
  Frames(state, Battle(static_cast<size_t>(state.range(0)), false));
}
void BM_BattleEveryTheme(benchmark::State& state) {
  Frames(state, Battle(static_cast<size_t>(state.range(0)), true));
}
void BM_EmptyEngine(benchmark::State& state) {
  Rig().rig.reset();
  Rig().key.clear();
  engine::HeadlessRunner runner;
  runner.Frames(2);
  for (auto _ : state) runner.Frames(1);
}

BENCHMARK(BM_EmptyEngine)->Name("game/empty_engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Battle)->Name("game/battle")->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleEveryTheme)
    ->Name("game/battle_every_theme")
    ->Arg(20)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// Peak resident memory of a child process that visits every theme with the generated catalog.
std::string g_self;
void BM_PeakMemory(benchmark::State& state) {
  double peak = 0, decoded = 0;
  for (auto _ : state) {
    const bench::ProcessResult r = bench::RunProcess({g_self, "--probe-memory"});
    if (r.exitCode != 0 || std::sscanf(r.out.c_str(), "%lf %lf", &peak, &decoded) != 2) {
      state.SkipWithError("memory probe failed");
      break;
    }
  }
  state.counters["peak_rss_mb"] = peak / 1e6;
  state.counters["decoded_audio_mb"] = decoded / 1e6;
}
BENCHMARK(BM_PeakMemory)
    ->Name("memory/every_theme")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The peak is read with the game still up, after its last theme (its teardown not counted).
int ProbeMemory() {
  bench::GameRig rig(bench::GeneratedContent(), BeatMapCache());
  rig.VisitEveryTheme();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%.0f %zu\n", static_cast<double>(usage.ru_maxrss) * 1024.0, rig.DecodedAudioBytes());
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::ReturnBigBuffersWhenFreed();
  engine::Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
  g_self = fs::canonical("/proc/self/exe").string();
  if (argc > 1 && std::strcmp(argv[1], "--probe-memory") == 0) return ProbeMemory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Rig().rig.reset();
  benchmark::Shutdown();
  return 0;
}
