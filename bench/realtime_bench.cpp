// Real-time safety under load: a full stage (the battle theme, ten characters placed) plays
// through the SDL audio device at 256 frames a block (5.3 ms) for BENCH_REALTIME_SECONDS (600)
// of wall clock, the game's frames paced at 60 a second, while a stress load the benchmark
// starts and stops itself keeps every other core busy. Every block's completion is stamped on
// the audio thread (the mixer's tap, called right after each block is mixed); a device holding
// two blocks runs dry when the mix falls more than its queue behind real time, and each such
// moment counts as a missed deadline. Without a sound card SDL paces with its dummy driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/platform/log.h"
#include "game_rig.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlockFrames = 256;
constexpr int kQueuedBlocks = 2;

// Audio thread: keeps the device's queue as a real output would drain it. Nothing here
// allocates, locks or logs.
class DeadlineTap final : public engine::MixTap {
 public:
  explicit DeadlineTap(int rate) : period_(static_cast<double>(kBlockFrames) / rate) {}
  void OnMixed(const float* /*samples*/, int64_t frames) noexcept override {
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    const double block = period_ * static_cast<double>(frames) / kBlockFrames;
    if (last_ > 0) {
      const double gap = now - last_;
      if (counting_.load(std::memory_order_relaxed))
        longestGap_.store(std::max(longestGap_.load(std::memory_order_relaxed), gap),
                          std::memory_order_relaxed);
      queued_ -= gap;
      if (queued_ < 0 && counting_.load(std::memory_order_relaxed))
        misses_.fetch_add(1, std::memory_order_relaxed);
      queued_ = std::max(queued_, 0.0);
    }
    queued_ = std::min(queued_ + block, kQueuedBlocks * period_);
    last_ = now;
    if (counting_.load(std::memory_order_relaxed)) blocks_.fetch_add(1, std::memory_order_relaxed);
  }
  void Count(bool on) { counting_ = on; }
  [[nodiscard]] int64_t Misses() const { return misses_.load(); }
  [[nodiscard]] int64_t Blocks() const { return blocks_.load(); }
  [[nodiscard]] double LongestGap() const { return longestGap_.load(); }

 private:
  double period_;
  double last_ = 0;
  double queued_ = 0;
  std::atomic<bool> counting_{false};
  std::atomic<int64_t> misses_{0};
  std::atomic<int64_t> blocks_{0};
  std::atomic<double> longestGap_{0};
};

// Busy threads on every core but one, each spinning on arithmetic until told to stop.
class StressLoad {
 public:
  explicit StressLoad(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
      threads_.emplace_back([this, i] {
        double x = 1.0 + i;
        while (!stop_.load(std::memory_order_relaxed))
          for (int k = 0; k < 10000; ++k) x = std::sqrt(x * 1.000001 + 1.0);
        sink_.store(x, std::memory_order_relaxed);
      });
  }
  ~StressLoad() {
    stop_ = true;
    for (auto& t : threads_) t.join();
  }
  [[nodiscard]] size_t Threads() const { return threads_.size(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> sink_{0};
  std::vector<std::thread> threads_;
};

double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

void BM_FullStageUnderLoad(benchmark::State& state) {
  const char* env = std::getenv("BENCH_REALTIME_SECONDS");
  const double seconds = env ? std::atof(env) : 600.0;
  for (auto _ : state) {
    auto device = std::make_unique<engine::SdlAudioDevice>(kBlockFrames);
    engine::SdlAudioDevice* sdl = device.get();
    bench::GameRig rig(bench::GeneratedContent(),
                       bench::GeneratedContent().parent_path() / "bench-beatmaps",
                       std::move(device));
    auto* audio = rig.GetEngine().GetService<engine::AudioSystem>();
    DeadlineTap tap(audio->SampleRate());
    audio->GetMixer().SetTap(&tap);
    rig.Play(GameStyle::Battle);
    rig.Place(10);
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const char* stress = std::getenv("BENCH_REALTIME_STRESS");  // threads; default: cores - 1
    const double loadBefore = LoadAverage();
    {
      StressLoad load(stress ? static_cast<unsigned>(std::atoi(stress)) : cores - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      tap.Count(true);
      const auto start = Clock::now();
      auto next = start;
      const auto frame = std::chrono::microseconds(16667);
      while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        rig.Runner().Frames(1);
        next += frame;
        std::this_thread::sleep_until(next);
      }
      tap.Count(false);
      state.counters["stress_threads"] = static_cast<double>(load.Threads());
      state.counters["longest_gap_ms"] = tap.LongestGap() * 1e3;
    }
    audio->GetMixer().SetTap(nullptr);
    state.counters["missed_deadlines"] = static_cast<double>(tap.Misses());
    state.counters["blocks"] = static_cast<double>(tap.Blocks());
    state.counters["buffer_frames"] = sdl->BufferFrames();
    state.counters["memory_locked"] = sdl->MemoryLocked() ? 1 : 0;
    state.counters["seconds"] = seconds;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = LoadAverage();
    state.SetLabel(sdl->DriverName());
  }
}
BENCHMARK(BM_FullStageUnderLoad)
    ->Name("realtime/full_stage_under_load")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(std::getenv("BENCH_LOG") != nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
