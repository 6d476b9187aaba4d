// Mixing cost in CPU microseconds per second of 48 kHz audio, mixed into 512-frame stereo
// float blocks: (a) 8 audible looping voices, (b) 120 looping voices of which 8 audible and 112
// muted, (c) 120 audible. Two sets of clips: the game's own, the generated mono loops of the
// catalog (every loop once), and stereo noise loops of two seconds. The same scenes through
// SDL_mixer as it is usually used, its chunks converted to the device's format at load and
// mixed into float output (muted channels at volume 0, which is how it keeps them in step), and
// a bare summing loop over the same data as the floor. Prints the ratios at the end.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bare_mix.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/master_bus.h"
#include "engine/audio/offline_renderer.h"
#include "engine/platform/log.h"

// SDL_mixer offers no call that mixes into a caller's buffer: it mixes in the callback it gives
// the audio device. The benchmark opens no device; it takes that callback and calls it itself,
// so SDL_mixer is timed on this thread without an audio thread's pacing.
namespace {
SDL_AudioCallback g_mixerCallback = nullptr;
void* g_mixerUserdata = nullptr;
constexpr SDL_AudioDeviceID kFakeDevice = 4242;
}  // namespace

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* /*device*/, int /*iscapture*/,
                                                 const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int /*allowed_changes*/) {
  g_mixerCallback = desired->callback;
  g_mixerUserdata = desired->userdata;
  if (obtained) {
    *obtained = *desired;
    obtained->silence = 0;
    obtained->size =
        desired->samples * desired->channels * (SDL_AUDIO_BITSIZE(desired->format) / 8);
  }
  return kFakeDevice;
}

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 512;
constexpr int kSeconds = 4;  // 375 blocks of 512 frames: a whole number of blocks
constexpr int kBlocksPerIteration = kRate * kSeconds / kBlock;
constexpr int kVoices = 120;
enum ClipSet : int64_t { kMono = 0, kStereo = 1 };

struct Data {
  std::vector<engine::AudioClipPtr> clips;
  // The clips as SDL_mixer holds them once loaded: converted to the device's format.
  std::vector<std::vector<float>> deviceFormat;

  void Convert() {
    for (const auto& clip : clips) {
      std::vector<float> out(static_cast<size_t>(clip->Samples()) * 2);
      const auto data = clip->Data();
      const auto channels = static_cast<size_t>(clip->Channels());
      for (size_t f = 0; f < static_cast<size_t>(clip->Samples()); ++f)
        for (size_t c = 0; c < 2; ++c)
          out[f * 2 + c] = static_cast<float>(data[f * channels + c % channels]) / 32768.0f;
      deviceFormat.push_back(std::move(out));
    }
  }
};

// The catalog's generated loops (mono, 48 kHz, one length), in path order.
Data MonoLoops() {
  Data data;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(LOOPSTAGE_BENCH_CONTENT_DIR) / "audio" / "loops"))
    if (e.path().extension() == ".wav") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& f : files)
    if (auto clip = engine::AudioClip::Load(f.string())) data.clips.push_back(clip);
  while (!data.clips.empty() && data.clips.size() < kVoices)
    data.clips.push_back(data.clips[data.clips.size() % files.size()]);
  data.clips.resize(std::min<size_t>(data.clips.size(), kVoices));
  return data;
}

Data StereoNoise() {
  Data data;
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> sample(-3000, 3000);
  for (int v = 0; v < kVoices; ++v) {
    std::vector<int16_t> pcm(static_cast<size_t>(2 * kRate) * 2);
    for (auto& s : pcm) s = static_cast<int16_t>(sample(rng));
    data.clips.push_back(
        engine::AudioClip::FromPcm16("loop" + std::to_string(v), std::move(pcm), 2));
  }
  return data;
}

const Data& Clips(int64_t set) {
  static const Data mono = [] {
    Data d = MonoLoops();
    d.Convert();
    return d;
  }();
  static const Data stereo = [] {
    Data d = StereoNoise();
    d.Convert();
    return d;
  }();
  return set == kMono ? mono : stereo;
}

bool Enough(benchmark::State& state, const Data& data, int voices) {
  if (data.clips.size() >= static_cast<size_t>(voices)) return true;
  state.SkipWithError("not enough generated loops");
  return false;
}

// Arguments: clip set, voices, audible voices.
void Ours(benchmark::State& state) {
  const Data& data = Clips(state.range(0));
  const int voices = static_cast<int>(state.range(1));
  const int audible = static_cast<int>(state.range(2));
  if (!Enough(state, data, voices)) return;
  engine::AudioSystem audio(std::make_unique<engine::OfflineRenderer>());
  for (int v = 0; v < voices; ++v) {
    engine::VoiceHandle h = audio.CreateVoice();
    audio.SetClip(h, data.clips[static_cast<size_t>(v)]);
    audio.SetLoop(h, true);
    audio.SetMute(h, v >= audible);
    audio.Play(h);
  }
  audio.Flush();
  std::vector<float> out(kBlock * 2);
  engine::Mixer& mixer = audio.GetMixer();
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerIteration; ++b) {
      mixer.Mix(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
    // Keep the report queue drained as the main thread would.
    audio.Flush();
  }
}

void SdlMixer(benchmark::State& state) {
  const Data& data = Clips(state.range(0));
  const int voices = static_cast<int>(state.range(1));
  const int audible = static_cast<int>(state.range(2));
  if (!Enough(state, data, voices)) return;
  if (Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, kBlock) != 0 || !g_mixerCallback) {
    state.SkipWithError("SDL_mixer did not open");
    return;
  }
  Mix_AllocateChannels(voices);
  std::vector<Mix_Chunk*> chunks;
  for (int v = 0; v < voices; ++v) {
    const auto& samples = data.deviceFormat[static_cast<size_t>(v)];
    // SDL_mixer only reads the samples.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<float*>(samples.data()));
    Mix_Chunk* chunk =
        Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(samples.size() * sizeof(float)));
    chunks.push_back(chunk);
    Mix_PlayChannel(v, chunk, -1);
    Mix_Volume(v, v < audible ? MIX_MAX_VOLUME : 0);
  }
  std::vector<Uint8> out(kBlock * 2 * sizeof(float));
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerIteration; ++b) {
      g_mixerCallback(g_mixerUserdata, out.data(), static_cast<int>(out.size()));
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
  Mix_CloseAudio();
}

// Arguments: clip set, audible voices.
void Bare(benchmark::State& state) {
  const Data& data = Clips(state.range(0));
  const int audible = static_cast<int>(state.range(1));
  if (!Enough(state, data, audible)) return;
  std::vector<bench::BareLoop> loops;
  for (int v = 0; v < audible; ++v) {
    const auto& clip = data.clips[static_cast<size_t>(v)];
    loops.push_back({clip->Data().data(), clip->Samples(), 0});
  }
  const bool mono = state.range(0) == kMono;
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerIteration; ++b) {
      if (mono)
        bench::BareMixMono(out.data(), kBlock, loops, 1.0f / 32768);
      else
        bench::BareMix(out.data(), kBlock, loops, 1.0f / 32768);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
}

// Every scene of one clip set, named "<set>/<mixer>/<scene>".
void Register(const char* set, int64_t clips) {
  struct Scene {
    const char* name;
    int64_t voices, audible;
  };
  for (Scene scene : {Scene{"a_8_audible", 8, 8}, Scene{"b_120_8_audible", 120, 8},
                      Scene{"c_120_audible", 120, 120}}) {
    benchmark::RegisterBenchmark((std::string(set) + "/ours/" + scene.name).c_str(), Ours)
        ->Args({clips, scene.voices, scene.audible})
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string(set) + "/sdl_mixer/" + scene.name).c_str(), SdlMixer)
        ->Args({clips, scene.voices, scene.audible})
        ->Unit(benchmark::kMicrosecond);
  }
  for (int64_t audible : {8, 120})
    benchmark::RegisterBenchmark((std::string(set) + "/bare/" + std::to_string(audible)).c_str(),
                                 Bare)
        ->Args({clips, audible})
        ->Unit(benchmark::kMicrosecond);
}

// 8 audible voices and a growing number of muted ones: the slope is what one silent voice
// costs per second of audio.
void OursSilent(benchmark::State& state) {
  const int muted = static_cast<int>(state.range(0));
  engine::AudioSystem audio(std::make_unique<engine::OfflineRenderer>(),
                            static_cast<uint32_t>(8 + muted));
  for (int v = 0; v < 8 + muted; ++v) {
    engine::VoiceHandle h = audio.CreateVoice();
    audio.SetClip(h, Clips(kMono).clips[static_cast<size_t>(v % kVoices)]);
    audio.SetLoop(h, true);
    audio.SetMute(h, v >= 8);
    audio.Play(h);
  }
  audio.Flush();
  std::vector<float> out(kBlock * 2);
  engine::Mixer& mixer = audio.GetMixer();
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerIteration; ++b) {
      mixer.Mix(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
    audio.Flush();
  }
}
BENCHMARK(OursSilent)
    ->Name("ours/silent")
    ->Arg(0)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// The master bus's limiter alone, per second of audio, on three signals made of the catalog's
// loops as the mixer would hand them over: one figure of the Normal theme (its first loop, which
// never comes near the ceiling: the limiter has nothing to do), all twenty figures of the Normal
// theme summed (a full stage, limited throughout), and the mono set's first eight loops at twice
// their level. Each block is copied from the signal into a block of its own, in the cache as the
// mixer leaves it, and limited in place; the copy alone is timed too and taken off in the report.
enum LimiterInput : int64_t { kOneFigure = 0, kTwentyFigures = 1, kEightLoud = 2 };

std::vector<float> LimiterSignal(int64_t which) {
  std::vector<float> signal(static_cast<size_t>(kRate * kSeconds) * 2, 0.0f);
  auto add = [&](const engine::AudioClip& clip, float level) {
    const auto data = clip.Data();
    const auto channels = static_cast<size_t>(clip.Channels());
    const auto frames = static_cast<size_t>(clip.Samples());
    for (size_t f = 0; f < signal.size() / 2; ++f)
      for (size_t c = 0; c < 2; ++c)
        signal[f * 2 + c] +=
            level * static_cast<float>(data[(f % frames) * channels + c % channels]) / 32768.0f;
  };
  if (which == kEightLoud) {
    const Data& data = Clips(kMono);
    for (size_t v = 0; v < 8 && v < data.clips.size(); ++v) add(*data.clips[v], 2.0f);
    return signal;
  }
  std::vector<std::filesystem::path> normal;
  for (const auto& e : std::filesystem::directory_iterator(
           std::filesystem::path(LOOPSTAGE_BENCH_CONTENT_DIR) / "audio" / "loops"))
    if (std::filesystem::exists(e.path() / "Normal.wav")) normal.push_back(e.path() / "Normal.wav");
  std::sort(normal.begin(), normal.end());
  if (which == kOneFigure) normal.resize(std::min<size_t>(normal.size(), 1));
  for (const auto& f : normal)
    if (auto clip = engine::AudioClip::Load(f.string())) add(*clip, 1.0f);
  return signal;
}

// Arguments: the signal, whether the bus limits (0: the copy alone).
void Limiter(benchmark::State& state) {
  const std::vector<float> signal = LimiterSignal(state.range(0));
  const bool limit = state.range(1) != 0;
  engine::MasterBus bus(kRate);
  std::vector<float> block(kBlock * 2);
  const size_t blockSamples = block.size();
  size_t at = 0;
  float lowest = 1;
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerIteration; ++b) {
      std::copy(signal.begin() + static_cast<std::ptrdiff_t>(at),
                signal.begin() + static_cast<std::ptrdiff_t>(at + blockSamples), block.begin());
      at = (at + blockSamples) % signal.size();
      if (limit) bus.Process(block.data(), kBlock);
      benchmark::DoNotOptimize(block.data());
      benchmark::ClobberMemory();
    }
    lowest = std::min(lowest, bus.TakeLowestGain());
  }
  state.counters["lowest_gain"] = lowest;
}
BENCHMARK(Limiter)
    ->Name("limiter")
    ->ArgNames({"signal", "limit"})
    ->Args({kOneFigure, 1})
    ->Args({kTwentyFigures, 1})
    ->Args({kEightLoud, 1})
    ->Args({kOneFigure, 0})
    ->Unit(benchmark::kMicrosecond);

// Remembers each run's CPU time, converted to microseconds per second of audio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the median stands for the run; without, the single run does.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration)) continue;
      if (!median && perSecond.count(Key(run.benchmark_name()))) continue;
      double us = run.GetAdjustedCPUTime() *
                  benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                  benchmark::GetTimeUnitMultiplier(run.time_unit);
      perSecond[Key(run.benchmark_name())] = us / kSeconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perSecond;

 private:
  // "mono/ours/a_8_audible/0/8/8_median" -> "mono/ours/a_8_audible",
  // "limiter/signal:1/limit:1_median" -> "limiter/signal:1/limit:1"
  static std::string Key(const std::string& name) {
    if (name.starts_with("limiter/"))
      return name.ends_with("_median") ? name.substr(0, name.size() - 7) : name;
    size_t end = 0;
    for (int part = 0; part < 3 && end != std::string::npos; ++part) end = name.find('/', end + 1);
    return name.substr(0, end);
  }
};

double Get(const RatioReporter& r, const std::string& name) {
  auto it = r.perSecond.find(name);
  return it == r.perSecond.end() ? 0.0 : it->second;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::Log::SetConsoleEnabled(false);
  benchmark::Initialize(&argc, argv);
  Register("mono", kMono);
  Register("stereo", kStereo);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [](double x, double y) { return y > 0 ? x / y : 0.0; };
  std::printf(
      "\nCPU microseconds per second of 48 kHz audio (512-frame stereo float blocks), %u cores\n",
      std::thread::hardware_concurrency());
  for (const std::string set : {"mono", "stereo"}) {
    auto get = [&](const std::string& name) { return Get(reporter, set + "/" + name); };
    const double a = get("ours/a_8_audible"), b = get("ours/b_120_8_audible"),
                 c = get("ours/c_120_audible");
    const double sb = get("sdl_mixer/b_120_8_audible"), sc = get("sdl_mixer/c_120_audible");
    const double bare8 = get("bare/8"), bare120 = get("bare/120");
    std::printf("%s clips:    ours      SDL_mixer  bare loop\n", set.c_str());
    std::printf("  (a) 8 audible    %8.1f   %8.1f   %8.1f\n", a, get("sdl_mixer/a_8_audible"),
                bare8);
    std::printf("  (b) 120, 8 aud.  %8.1f   %8.1f   %8.1f\n", b, sb, bare8);
    std::printf("  (c) 120 audible  %8.1f   %8.1f   %8.1f\n", c, sc, bare120);
    std::printf(
        "  (b)/(a) %.3f, (b)/SDL_mixer (b) %.3f, (b)/bare (8) %.3f, (c)/SDL_mixer (c) %.3f\n",
        ratio(b, a), ratio(b, sb), ratio(b, bare8), ratio(c, sc));
  }
  const double copy = Get(reporter, "limiter/signal:0/limit:0");
  std::printf(
      "the limiter alone (the block's copy taken off): one figure %.1f, twenty figures "
      "%.1f, eight loops at twice their level %.1f\n",
      Get(reporter, "limiter/signal:0/limit:1") - copy,
      Get(reporter, "limiter/signal:1/limit:1") - copy,
      Get(reporter, "limiter/signal:2/limit:1") - copy);
  benchmark::Shutdown();
  return 0;
}
