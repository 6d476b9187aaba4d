// The mixer on a real audio thread (the null device) while the main thread sends commands.
#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

AudioClipPtr Clip(int64_t frames, int16_t value) {
  return AudioClip::FromPcm16("c", std::vector<int16_t>(static_cast<size_t>(frames) * 2, value), 2);
}

TEST(AudioMixerThreads, CommandsFromTheMainThreadMeetTheAudioThreadSafely) {
  HeadlessRunner runner;
  auto device = std::make_unique<NullAudioDevice>(256, /*realTime=*/false);
  NullAudioDevice* null = device.get();
  auto& audio = runner.GetEngine().AddService<AudioSystem>(std::move(device));
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 24; ++i) {
    auto& s = runner.GetScene().CreateObject("loop").AddComponent<AudioSource>();
    s.SetClip(Clip(4000 + 37 * i, 1000));
    s.SetLoop(true);
    s.SetMute(i % 3 != 0);
    s.Play();
    sources.push_back(&s);
  }
  for (int frame = 0; frame < 600; ++frame) {
    AudioSource& s = *sources[static_cast<size_t>(frame) % sources.size()];
    switch (frame % 6) {
      case 0:
        s.SetMute(!s.Mute());
        break;
      case 1:
        s.PlayOneShot(Clip(300, 2000));
        break;
      case 2:
        s.SetClip(Clip(2000 + frame, 500));  // the old clip is freed only once unused
        s.Play();
        break;
      case 3:
        s.Pause();
        break;
      case 4:
        s.UnPause();
        break;
      default:
        s.SetVolume(0.5f);
    }
    runner.Frames(1);
    std::this_thread::yield();
  }
  // A restart of every loop in one frame puts them all on the same sample.
  for (AudioSource* s : sources) {
    s->SetClip(Clip(9000, 100));
    s->Play();
  }
  runner.Frames(1);
  while (audio.FramesMixed() < 48000 || null->Blocks() < 200) {
    std::this_thread::yield();
    runner.Frames(1);
  }
  for (AudioSource* s : sources) EXPECT_EQ(s->TimeSamples(), sources[0]->TimeSamples());
  EXPECT_TRUE(sources[0]->IsPlaying());
}

}  // namespace
}  // namespace engine
