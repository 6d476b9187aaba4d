// Mixing cost in CPU microseconds per second of 48 kHz stereo audio, mixed in 512-frame blocks:
// (a) 8 audible looping voices, (b) 120 looping voices of which 8 audible and 112 muted,
// (c) 120 audible; the same scenes through SDL_mixer (muted channels at volume 0, which is how
// it keeps them in step), and a bare summing loop over the same data as the floor. Prints the
// ratios at the end.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bare_mix.h"
#include "engine/audio/audio_system.h"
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
constexpr int64_t kLoopFrames = 2 * kRate;  // every loop of a theme has the same length

struct Data {
  std::vector<engine::AudioClipPtr> clips;
  Data() {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> sample(-3000, 3000);
    for (int v = 0; v < kVoices; ++v) {
      std::vector<int16_t> pcm(static_cast<size_t>(kLoopFrames) * 2);
      for (auto& s : pcm) s = static_cast<int16_t>(sample(rng));
      clips.push_back(engine::AudioClip::FromPcm16("loop" + std::to_string(v), std::move(pcm), 2));
    }
  }
};

const Data& Clips() {
  static const Data data;
  return data;
}

void Ours(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const int audible = static_cast<int>(state.range(1));
  engine::AudioSystem audio(std::make_unique<engine::OfflineRenderer>());
  for (int v = 0; v < voices; ++v) {
    engine::VoiceHandle h = audio.CreateVoice();
    audio.SetClip(h, Clips().clips[static_cast<size_t>(v)]);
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
  const int voices = static_cast<int>(state.range(0));
  const int audible = static_cast<int>(state.range(1));
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBlock) != 0 || !g_mixerCallback) {
    state.SkipWithError("SDL_mixer did not open");
    return;
  }
  Mix_AllocateChannels(voices);
  std::vector<Mix_Chunk*> chunks;
  for (int v = 0; v < voices; ++v) {
    const auto& clip = Clips().clips[static_cast<size_t>(v)];
    // SDL_mixer only reads the samples.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip->Data().data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip->Data().size() * 2));
    chunks.push_back(chunk);
    Mix_PlayChannel(v, chunk, -1);
    Mix_Volume(v, v < audible ? MIX_MAX_VOLUME : 0);
  }
  std::vector<Uint8> out(kBlock * 2 * sizeof(int16_t));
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

void Bare(benchmark::State& state) {
  const int audible = static_cast<int>(state.range(0));
  std::vector<bench::BareLoop> loops;
  for (int v = 0; v < audible; ++v)
    loops.push_back({Clips().clips[static_cast<size_t>(v)]->Data().data(), kLoopFrames, 0});
  std::vector<float> out(kBlock * 2);
  for (auto _ : state) {
    for (int b = 0; b < kBlocksPerIteration; ++b) {
      bench::BareMix(out.data(), kBlock, loops, 1.0f / 32768);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
}

BENCHMARK(Ours)->Name("ours/a_8_audible")->Args({8, 8})->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours)->Name("ours/b_120_8_audible")->Args({120, 8})->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours)->Name("ours/c_120_audible")->Args({120, 120})->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlMixer)->Name("sdl_mixer/a_8_audible")->Args({8, 8})->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlMixer)
    ->Name("sdl_mixer/b_120_8_audible")
    ->Args({120, 8})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SdlMixer)
    ->Name("sdl_mixer/c_120_audible")
    ->Args({120, 120})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Bare)->Name("bare/8_audible")->Arg(8)->Unit(benchmark::kMicrosecond);

// 8 audible voices and a growing number of muted ones: the slope is what one silent voice
// costs per second of audio.
void OursSilent(benchmark::State& state) {
  const int muted = static_cast<int>(state.range(0));
  engine::AudioSystem audio(std::make_unique<engine::OfflineRenderer>(),
                            static_cast<uint32_t>(8 + muted));
  for (int v = 0; v < 8 + muted; ++v) {
    engine::VoiceHandle h = audio.CreateVoice();
    audio.SetClip(h, Clips().clips[static_cast<size_t>(v % kVoices)]);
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
BENCHMARK(Bare)->Name("bare/120_audible")->Arg(120)->Unit(benchmark::kMicrosecond);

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
  // "ours/a_8_audible/8/8_median" -> "ours/a_8_audible"
  static std::string Key(const std::string& name) {
    size_t first = name.find('/');
    size_t second = name.find('/', first + 1);
    return name.substr(0, second);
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
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double a = Get(reporter, "ours/a_8_audible");
  const double b = Get(reporter, "ours/b_120_8_audible");
  const double c = Get(reporter, "ours/c_120_audible");
  const double sa = Get(reporter, "sdl_mixer/a_8_audible");
  const double sb = Get(reporter, "sdl_mixer/b_120_8_audible");
  const double sc = Get(reporter, "sdl_mixer/c_120_audible");
  const double bare8 = Get(reporter, "bare/8_audible");
  const double bare120 = Get(reporter, "bare/120_audible");
  std::printf("\nCPU microseconds per second of 48 kHz stereo audio (512-frame blocks), %u cores\n",
              std::thread::hardware_concurrency());
  std::printf("  scene              ours      SDL_mixer  bare loop\n");
  std::printf("  (a) 8 audible    %8.1f   %8.1f   %8.1f\n", a, sa, bare8);
  std::printf("  (b) 120, 8 aud.  %8.1f   %8.1f   %8.1f\n", b, sb, bare8);
  std::printf("  (c) 120 audible  %8.1f   %8.1f   %8.1f\n", c, sc, bare120);
  auto ratio = [](double x, double y) { return y > 0 ? x / y : 0.0; };
  std::printf("Ratios (target in brackets):\n");
  std::printf("  ours (b) / ours (a)       = %.3f  [<= 1.15]\n", ratio(b, a));
  std::printf("  ours (b) / SDL_mixer (b)  = %.3f  [<= 1/7 = 0.143]  (SDL_mixer is %.1fx)\n",
              ratio(b, sb), ratio(sb, b));
  std::printf("  ours (b) / bare loop (8)  = %.3f  [<= 1.6]\n", ratio(b, bare8));
  std::printf("  ours (c) / SDL_mixer (c)  = %.3f  [<= 1/6 = 0.167]  (SDL_mixer is %.1fx)\n",
              ratio(c, sc), ratio(sc, c));
  std::printf("  ours (c) / bare loop (120) = %.3f\n", ratio(c, bare120));
  benchmark::Shutdown();
  return 0;
}
