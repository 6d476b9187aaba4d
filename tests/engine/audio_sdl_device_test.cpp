#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/audio/audio_system.h"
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

}  // namespace
}  // namespace engine
