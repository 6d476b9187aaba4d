// The audio thread's own work (mixing, the master bus, the recorder's tap) never allocates, locks
// or logs: a full stage is played on a thread of the test's own while the main thread sends
// every kind of command, and every allocation and mutex lock made on that thread is counted.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/mix_recorder.h"
#include "engine/platform/log.h"

namespace {

thread_local bool t_audioThread = false;
std::atomic<int> g_allocations{0};
std::atomic<int> g_locks{0};

}  // namespace

// The sanitizers bring their own allocator and lock interceptors: there the counts are not
// taken and the test is skipped.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define LOOPSTAGE_COUNTS_ALLOCATIONS 0
#else
#define LOOPSTAGE_COUNTS_ALLOCATIONS 1
#endif

#if LOOPSTAGE_COUNTS_ALLOCATIONS
namespace {
void* Allocate(std::size_t size) {
  if (t_audioThread) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Replaced for the whole test program; they only count on the marked thread.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

// Every std::mutex lock ends here.
extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using Lock = int (*)(pthread_mutex_t*);
  static const auto next = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (t_audioThread) g_locks.fetch_add(1, std::memory_order_relaxed);
  return next(mutex);
}
#endif

namespace engine {
namespace {

// A device whose audio thread is the test's: it marks itself, then mixes 256-frame blocks.
class MarkedDevice final : public AudioDevice {
 public:
  bool Start(Mixer& mixer) override {
    running_ = true;
    thread_ = std::thread([this, &mixer] {
      t_audioThread = true;
      float block[256 * 2];
      while (running_.load()) {
        mixer.Mix(block, 256);
        blocks_.fetch_add(1);
      }
      t_audioThread = false;
    });
    return true;
  }
  void Stop() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  [[nodiscard]] int BufferFrames() const override { return 256; }
  std::atomic<int64_t> blocks_{0};

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
};

AudioClipPtr Loop(int seed, int channels) {
  std::vector<int16_t> pcm(static_cast<size_t>(24000 * channels));
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(((static_cast<int>(i) * (seed + 7)) % 20000) - 10000);
  return AudioClip::FromPcm16("loop", std::move(pcm), channels);
}

TEST(AudioRealTime, TheAudioThreadNeverAllocatesLocksOrLogs) {
  if (!LOOPSTAGE_COUNTS_ALLOCATIONS) GTEST_SKIP() << "the sanitizer owns allocation and locks";
  auto owned = std::make_unique<MarkedDevice>();
  MarkedDevice& device = *owned;
  LogCapture log;
  AudioSystem audio(std::move(owned), 256);
  MixRecorder recorder(audio.GetMixer(), {.ogg = false});
  ASSERT_TRUE(recorder.Start(std::string(LOOPSTAGE_TEST_ARTIFACTS) + "/realtime-record"));
  std::vector<VoiceHandle> voices;
  std::vector<AudioClipPtr> clips;
  for (int v = 0; v < 120; ++v) clips.push_back(Loop(v, v % 5 == 0 ? 2 : 1));
  for (int v = 0; v < 120; ++v) {
    VoiceHandle h = audio.CreateVoice();
    audio.SetClip(h, clips[static_cast<size_t>(v)]);
    audio.SetLoop(h, true);
    audio.SetMute(h, v >= 20);  // a full stage of twenty, the rest running silently
    audio.SetPan(h, static_cast<float>(v % 9) / 4.0f - 1.0f);
    audio.Play(h);
    voices.push_back(h);
  }
  // Frames of every kind of change, each batch mixed before the next is sent.
  auto frame = [&] {
    audio.Flush();
    const int64_t seen = device.blocks_.load();
    while (device.blocks_.load() < seen + 3) std::this_thread::yield();
  };
  for (int round = 0; round < 40; ++round) {
    VoiceHandle& v = voices[static_cast<size_t>(round % 20)];
    switch (round % 8) {
      case 0:
        for (VoiceHandle h : voices) audio.Play(h);
        break;  // every loop restarted
      case 1:
        audio.SetMute(v, true);
        break;
      case 2:
        audio.SetMute(v, false);
        break;
      case 3:
        audio.Pause(v);
        break;
      case 4:
        audio.UnPause(v);
        break;
      case 5:
        audio.SetGlobalPaused(true);
        break;
      case 6:
        audio.SetGlobalPaused(false);
        break;
      default:
        audio.SetClip(v, clips[static_cast<size_t>(round)]);
        audio.Play(v);
        audio.PlayOneShot(clips[3], 1.0f, false);
        break;
    }
    frame();
  }
  recorder.Stop();
  audio.OnShutdown();
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(g_locks.load(), 0);
  // The main thread's own lines are the recorder's (its start, its stop, and the frames the
  // unpaced thread here outran it by).
  for (const std::string& line : log.Texts())
    EXPECT_TRUE(line.starts_with("[MixRecorder]")) << line;
  EXPECT_GT(device.blocks_.load(), 100);
}

}  // namespace
}  // namespace engine
