#include "engine/backend/sdl/sdl_audio_device.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <array>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

#ifndef MCL_ONFAULT
constexpr int MCL_ONFAULT = 4;  // Linux 4.4; older C libraries do not name it
#endif

// The audio thread's first block touches this much of its stack, so no later block waits for
// the kernel to provide a page of it.
constexpr size_t kStackPrefault = size_t{16} * 1024;

[[gnu::noinline]] void PrefaultStack() {
  std::array<char, kStackPrefault> stack;
  std::memset(stack.data(), 0, stack.size());
  asm volatile("" : : "r"(stack.data()) : "memory");  // the writes happen
}

}  // namespace

struct SdlAudioDevice::Impl {
  int requestedFrames = 512;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  Mixer* mixer = nullptr;
  std::string driver;
  bool ownsSubsystem = false;

  // Asked once, from the first block: the audio thread is scheduled ahead of every ordinary
  // thread where the system allows it (SCHED_FIFO), so a busy machine cannot starve it past its
  // deadline; where it does not, the thread keeps the priority SDL gave it.
  bool scheduled = false;
  // While the device plays, the process's pages stay in memory (where the system allows it):
  // the audio thread never waits for the kernel to bring back a page of its code or of the
  // sound it mixes that memory pressure elsewhere pushed out. Pages the process touches later
  // are kept once touched; none is read in ahead.
  bool memoryLocked = false;

  // SDL's audio thread.
  static void Callback(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<Impl*>(userdata);
    if (!self->scheduled) {
      self->scheduled = true;
      sched_param param{};
      param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 9);
      pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
      PrefaultStack();
    }
    const int64_t frames = length / static_cast<int>(sizeof(float) * Mixer::kChannels);
    self->mixer->Mix(reinterpret_cast<float*>(stream), frames);
  }

  bool Open() {
    SDL_AudioSpec desired{};
    desired.freq = 48000;
    desired.format = AUDIO_F32SYS;
    desired.channels = Mixer::kChannels;
    desired.samples = static_cast<Uint16>(requestedFrames);
    desired.callback = &Impl::Callback;
    desired.userdata = this;
    // No changes allowed: SDL converts if the hardware differs, so the mixer always sees
    // 48 kHz stereo float in blocks of the requested size.
    device = SDL_OpenAudioDevice(nullptr, 0, &desired, &obtained, 0);
    return device != 0;
  }
};

SdlAudioDevice::SdlAudioDevice(int bufferFrames) : impl_(std::make_unique<Impl>()) {
  // Requests are pulled into range, so 2048 becomes 512, which also fits the Uint16 field in Open.
  impl_->requestedFrames = std::clamp(bufferFrames, 64, 512);
}

SdlAudioDevice::~SdlAudioDevice() {
  Stop();
}

bool SdlAudioDevice::Start(Mixer& mixer) {
  if (impl_->device != 0) return true;
  impl_->mixer = &mixer;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Warning("[SdlAudioDevice] audio init failed ({}); using the dummy driver",
                   SDL_GetError());
    } else {
      impl_->ownsSubsystem = true;
    }
  }
  bool opened = SDL_WasInit(SDL_INIT_AUDIO) && impl_->Open();
  if (!opened) {
    Log::Warning("[SdlAudioDevice] no sound output ({}); using the dummy driver", SDL_GetError());
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") != 0 || !impl_->Open()) {
      Log::Warning("[SdlAudioDevice] the dummy driver failed too ({}); audio is off",
                   SDL_GetError());
      impl_->device = 0;
      return false;
    }
    impl_->ownsSubsystem = true;
  }
  if (const char* name = SDL_GetCurrentAudioDriver()) impl_->driver = name;
  // After the open, so SDL's thread and buffers are covered too.
  impl_->memoryLocked = mlockall(MCL_CURRENT | MCL_ONFAULT) == 0;
  if (!impl_->memoryLocked)
    Log::Info(
        "[SdlAudioDevice] memory not locked (not allowed here); the audio thread may wait "
        "for pages under memory pressure");
  SDL_PauseAudioDevice(impl_->device, 0);
  return true;
}

void SdlAudioDevice::Stop() {
  if (impl_->device != 0) {
    SDL_CloseAudioDevice(impl_->device);  // waits for the callback to return
    impl_->device = 0;
  }
  if (impl_->memoryLocked) {
    munlockall();
    impl_->memoryLocked = false;
  }
  if (impl_->ownsSubsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->ownsSubsystem = false;
  }
}

int SdlAudioDevice::BufferFrames() const {
  // obtained keeps its old values after Stop, so the device id decides whether they count.
  return impl_->device != 0 ? impl_->obtained.samples : impl_->requestedFrames;
}

int SdlAudioDevice::ObtainedRate() const {
  return impl_->device != 0 ? impl_->obtained.freq : 0;
}

bool SdlAudioDevice::MemoryLocked() const {
  return impl_->memoryLocked;
}

const char* SdlAudioDevice::DriverName() const {
  return impl_->driver.c_str();
}

}  // namespace engine
