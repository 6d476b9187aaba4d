// Content generation and beat-map analysis of the whole catalog, cold and warm.
// Generation runs the generator as a process (wall clock): cold into an empty folder, warm
// over the folder it wrote before; the reference is copying the generated folder, the cost of
// writing those bytes alone. Analysis takes every loop the catalog names: cold with an empty
// disk cache, warm with the cache filled (a new store, so nothing is in memory); the reference
// is one bare aubio onset pass over each loop, the library's own floor.
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/beat_map_store.h"
#include "engine/platform/log.h"
#include "game/content/game_content.h"
#include "game/content/game_style.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGenerated = LOOPSTAGE_BENCH_CONTENT_DIR;
const fs::path kScratch = kGenerated.parent_path() / "bench-contentgen";

void Generate(benchmark::State& state, const fs::path& out) {
  const auto r =
      bench::RunProcess({LOOPSTAGE_BENCH_CONTENTGEN, "--content", LOOPSTAGE_BENCH_SOURCE_CONTENT,
                         "--out", out.string(), "--quiet"});
  if (r.exitCode != 0) state.SkipWithError("contentgen failed");
}

void BM_GenerateCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(kScratch);
    state.ResumeTiming();
    Generate(state, kScratch);
  }
}
void BM_GenerateWarm(benchmark::State& state) {
  Generate(state, kScratch);
  for (auto _ : state) Generate(state, kScratch);
}
void BM_CopyGenerated(benchmark::State& state) {
  const fs::path copy = kScratch.string() + "-copy";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copy);
    state.ResumeTiming();
    fs::copy(kGenerated, copy, fs::copy_options::recursive);
  }
  fs::remove_all(copy);
}

// Every loop clip the catalog uses, decoded once.
const std::vector<engine::AudioClipPtr>& Loops() {
  static const std::vector<engine::AudioClipPtr> loops = [] {
    engine::Log::SetConsoleEnabled(false);
    const GameContent content = GameContentLoader::Load(kGenerated, kGenerated);
    std::set<std::string> paths;
    for (const auto& entry : content.catalog.Characters)
      for (GameStyle style : kAllGameStyles)
        if (auto ref = entry.GetAudioClip(style); ref.IsSet()) paths.insert(ref.path);
    std::vector<engine::AudioClipPtr> out;
    for (const auto& p : paths)
      if (auto clip = engine::AudioClip::Load(p)) out.push_back(clip);
    return out;
  }();
  return loops;
}

const fs::path kBeatMaps = kGenerated.parent_path() / "bench-beatmaps-analysis";

void BM_AnalyseCold(benchmark::State& state) {
  const auto& loops = Loops();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(kBeatMaps);
    engine::BeatMapStore store(kBeatMaps);
    state.ResumeTiming();
    for (const auto& clip : loops) benchmark::DoNotOptimize(store.Get(*clip));
  }
  state.counters["loops"] = static_cast<double>(loops.size());
}
void BM_AnalyseWarm(benchmark::State& state) {
  const auto& loops = Loops();
  {
    engine::BeatMapStore fill(kBeatMaps);
    for (const auto& clip : loops) benchmark::DoNotOptimize(fill.Get(*clip));
  }
  for (auto _ : state) {
    engine::BeatMapStore store(kBeatMaps);
    for (const auto& clip : loops) benchmark::DoNotOptimize(store.Get(*clip));
    if (store.Analysed() != 0) state.SkipWithError("the warm cache was not used");
  }
  state.counters["loops"] = static_cast<double>(loops.size());
}
void BM_BareAubio(benchmark::State& state) {
  const auto& loops = Loops();
  constexpr uint_t kWindow = 1024, kHop = 512;
  for (auto _ : state) {
    for (const auto& clip : loops) {
      aubio_onset_t* onset =
          new_aubio_onset("energy", kWindow, kHop, static_cast<uint_t>(clip->Frequency()));
      fvec_t* in = new_fvec(kHop);
      fvec_t* out = new_fvec(1);
      const auto data = clip->Data();
      const auto channels = static_cast<size_t>(clip->Channels());
      for (size_t frame = 0; frame + kHop <= data.size() / channels; frame += kHop) {
        for (uint_t i = 0; i < kHop; ++i)
          in->data[i] = static_cast<smpl_t>(data[(frame + i) * channels]) / 32768.0f;
        aubio_onset_do(onset, in, out);
      }
      del_fvec(out);
      del_fvec(in);
      del_aubio_onset(onset);
    }
  }
}

BENCHMARK(BM_GenerateCold)
    ->Name("content/generate_cold")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateWarm)
    ->Name("content/generate_warm")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyGenerated)
    ->Name("content/copy_generated")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseCold)->Name("beatmap/analyse_cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseWarm)->Name("beatmap/analyse_warm")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAubio)->Name("beatmap/bare_aubio")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
