// The audio thread never allocates, frees, locks or logs while it mixes. This executable
// replaces malloc and its family and pthread_mutex_lock with counting versions that pass every
// call on to the C library; they count only on a thread that armed them, and the test's audio
// device arms its own thread around each Mixer::Mix, exactly the call SDL's audio callback
// makes. The main thread meanwhile drives the mixer through everything a stage does: loops of
// mono and stereo clips, mute and solo ramps, volume, pause, restarts, clip changes, one-shots,
// a pause of all audio and a recording tap. Built without sanitizers only: they bring their
// own allocator.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mix_recorder.h"
#include "engine/audio/mixer.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Armed on one thread only; the counts are read by the test's thread.
thread_local bool t_armed = false;
std::atomic<int> g_allocations{0};
std::atomic<int> g_frees{0};
std::atomic<int> g_locks{0};

void CountIf(std::atomic<int>& counter) {
  if (t_armed) counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
  CountIf(g_allocations);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  CountIf(g_allocations);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  CountIf(g_allocations);
  return __libc_realloc(pointer, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  CountIf(g_allocations);
  return __libc_memalign(alignment, size);
}
void* memalign(size_t alignment, size_t size) {
  CountIf(g_allocations);
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  CountIf(g_allocations);
  *out = __libc_memalign(alignment, size);
  return *out ? 0 : ENOMEM;
}
void free(void* pointer) {
  if (pointer) CountIf(g_frees);
  __libc_free(pointer);
}
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Lock = int (*)(pthread_mutex_t*);
  static const Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  CountIf(g_locks);
  return real(mutex);
}
}

namespace engine {
namespace {

// An audio device whose thread arms the counters around every block it mixes.
class GuardedDevice final : public AudioDevice {
 public:
  ~GuardedDevice() override { Stop(); }
  bool Start(Mixer& mixer) override {
    running_ = true;
    thread_ = std::thread([this, &mixer] {
      std::vector<float> block(kFrames * Mixer::kChannels);
      while (running_.load()) {
        t_armed = true;
        mixer.Mix(block.data(), kFrames);
        t_armed = false;
        blocks_.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    return true;
  }
  void Stop() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  [[nodiscard]] int BufferFrames() const override { return kFrames; }
  [[nodiscard]] int64_t Blocks() const { return blocks_.load(); }

 private:
  static constexpr int kFrames = 256;
  std::atomic<bool> running_{false};
  std::atomic<int64_t> blocks_{0};
  std::thread thread_;
};

AudioClipPtr Clip(int channels, int64_t frames, int16_t value) {
  return AudioClip::FromPcm16(
      "c", std::vector<int16_t>(static_cast<size_t>(frames * channels), value), channels);
}

TEST(AudioThreadRealtime, MixingNeverAllocatesFreesLocksOrLogs) {
  std::atomic<int> logged{0};
  const int sink = Log::AddSink([&logged](const LogLine&) {
    if (t_armed) ++logged;  // a line logged from inside a mix
  });
  {
    HeadlessRunner runner;
    auto device = std::make_unique<GuardedDevice>();
    GuardedDevice* guarded = device.get();
    auto& audio = runner.GetEngine().AddService<AudioSystem>(std::move(device));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
      auto& s = runner.GetScene().CreateObject("loop").AddComponent<AudioSource>();
      s.SetClip(Clip(i % 2 == 0 ? 1 : 2, 4000 + 37 * i, 1000));
      s.SetLoop(true);
      s.SetMute(i % 4 != 0);
      s.Play();
      sources.push_back(&s);
    }
    const auto record = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "realtime-recording";
    MixRecorder recorder(audio.GetMixer());
    Engine& engine = runner.GetEngine();
    // One step a frame, on the figures in turn.
    const std::vector<std::function<void(AudioSource&, int)>> steps = {
        [](AudioSource& s, int) { s.SetMute(!s.Mute()); },
        [](AudioSource& s, int f) { s.PlayOneShot(Clip(1 + f % 2, 300, 2000)); },
        [](AudioSource& s, int f) {
          s.SetClip(Clip(1 + f % 2, 2000 + f, 500));  // the old clip goes
          s.Play();
        },
        [](AudioSource& s, int) { s.Pause(); },
        [](AudioSource& s, int) { s.UnPause(); },
        [](AudioSource& s, int f) { s.SetVolume(0.25f + 0.5f * static_cast<float>(f % 3)); },
        [&engine](AudioSource&, int f) { engine.SetAudioPaused(f % 16 == 6); },
        [&sources](AudioSource&, int) {
          for (AudioSource* each : sources) each->Play();  // every loop restarts together
        },
    };
    for (int frame = 0; frame < 900; ++frame) {
      AudioSource& s = *sources[static_cast<size_t>(frame) % sources.size()];
      steps[static_cast<size_t>(frame) % steps.size()](s, frame);
      if (frame == 300) {
        ASSERT_TRUE(recorder.Start(record));
      }
      if (frame == 600) recorder.Stop();
      runner.Frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    runner.GetEngine().SetAudioPaused(false);
    EXPECT_GT(guarded->Blocks(), 300) << "the audio thread mixed too little to tell";
  }
  Log::RemoveSink(sink);
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(g_frees.load(), 0);
  EXPECT_EQ(g_locks.load(), 0);
  EXPECT_EQ(logged.load(), 0);
}

}  // namespace
}  // namespace engine
