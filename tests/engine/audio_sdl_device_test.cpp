#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/backend/sdl/sdl_audio_device.h"

namespace engine {
namespace {

// SDL's dummy driver stands in for a sound card, so this runs on any machine.
TEST(AudioSdlDevice, OpensAt48kHzWithABufferOfAtMost512Frames) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto device = std::make_unique<SdlAudioDevice>(512);
  SdlAudioDevice* sdl = device.get();
  AudioSystem audio(std::move(device));
  EXPECT_EQ(sdl->ObtainedRate(), 48000);
  EXPECT_LE(sdl->BufferFrames(), 512);
  EXPECT_GT(sdl->BufferFrames(), 0);
  EXPECT_STRNE(sdl->DriverName(), "");
  // SDL's thread pulls blocks from the mixer; the reports reach the main thread at a flush.
  for (int i = 0; i < 2000 && audio.FramesMixed() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    audio.Flush();
  }
  EXPECT_GT(audio.FramesMixed(), 0);
}

// Records the scheduling policy of the thread that mixes.
class PolicyTap final : public MixTap {
 public:
  void OnMixed(const float* /*samples*/, int64_t /*frames*/) noexcept override {
    policy.store(sched_getscheduler(0));
  }
  std::atomic<int> policy{-1};
};

// Where the system lets this process schedule a thread in real time, the audio thread is.
TEST(AudioSdlDevice, MixesOnARealTimeThreadWhereTheSystemAllowsIt) {
  bool allowed = false;
  std::thread probe([&allowed] {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
  });
  probe.join();
  if (!allowed) GTEST_SKIP() << "this process may not schedule threads in real time";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem audio(std::make_unique<SdlAudioDevice>(256));
  PolicyTap tap;
  audio.GetMixer().SetTap(&tap);
  for (int i = 0; i < 2000 && tap.policy.load() == -1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  audio.GetMixer().SetTap(nullptr);
  EXPECT_EQ(tap.policy.load(), SCHED_FIFO);
}

// The kilobytes of this process's memory held in RAM.
long LockedKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmLck:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Where the process may lock its memory (root, or no limit to it), the device holds it in RAM
// while it plays, and lets it go when it stops.
TEST(AudioSdlDevice, HoldsTheMemoryInRamWhilePlayingWhereTheSystemAllowsIt) {
  rlimit limit{};
  getrlimit(RLIMIT_MEMLOCK, &limit);
  const bool allowed = geteuid() == 0 || limit.rlim_cur == RLIM_INFINITY;
  if (!allowed) GTEST_SKIP() << "this process may not lock its memory";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' runtimes answer mlockall without locking";
#endif
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // What the process holds already (a library's own locked pages, in a run of many tests).
  const long before = LockedKilobytes();
  ASSERT_GE(before, 0);
  auto device = std::make_unique<SdlAudioDevice>(256);
  SdlAudioDevice* sdl = device.get();
  {
    AudioSystem audio(std::move(device));
    EXPECT_TRUE(sdl->MemoryLocked());
    const long playing = LockedKilobytes();
    EXPECT_GT(playing, before + 1024) << "the process's memory is not held while it plays";
    sdl->Stop();
    EXPECT_FALSE(sdl->MemoryLocked());
    EXPECT_LE(LockedKilobytes(), before);
  }
}

}  // namespace
}  // namespace engine
