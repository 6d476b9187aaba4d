/*
 * Plays MusicManager through the offline audio rig and checks clip choice, volume, pause, mute and
 * fades. The musics table is filled while the object is inactive, so it is in place when the
 * manager wakes. Frames stand in for time: one frame is 800 samples at 48000 Hz, or a sixtieth of
 * a second.
 */
#include "base/audio/music_manager.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "sound_test_rig.h"

namespace {

TEST(MusicManager, PlaySoundLoopsTheKeysClipAtTheScaledVolume) {
  SoundRig rig;
  auto main = Tone(1.0);
  auto& m = rig.Make<MusicManager>("MusicManager", [&](MusicManager& mm) {
    mm.musics = {{Music::Main, main}};
  });
  m._musicVoluime = 0.5f;
  m.PlaySound(Music::Main, 0.5f);
  rig.runner.Frames(90);
  EXPECT_TRUE(m.audioSource->IsPlaying());
  EXPECT_TRUE(m.audioSource->Loop());
  EXPECT_EQ(m.audioSource->Clip(), main);
  // Manager volume times the volume passed in: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(m.audioSource->Volume(), 0.25f);
  // 90 frames are 72000 samples; the one-second clip has wrapped once and stands at 24000.
  EXPECT_EQ(m.audioSource->TimeSamples(), 90 * 800 % 48000);
}

TEST(MusicManager, PauseHoldsThePlaceAndTurnMutesAcrossPlays) {
  SoundRig rig;
  auto& m = rig.Make<MusicManager>("MusicManager", [&](MusicManager& mm) {
    mm.musics = {{Music::Main, Tone(4.0)}};
  });
  m.PlaySound(Music::Main, 1.0f);
  rig.runner.Frames(30);
  m.PauseSound();
  rig.runner.Frames(30);
  // 30 frames * 800 = 24000, unchanged by the 30 paused frames.
  EXPECT_EQ(m.audioSource->TimeSamples(), 24000);
  m.UnPauseSound();
  rig.runner.Frames(30);
  EXPECT_EQ(m.audioSource->TimeSamples(), 48000);
  m.Turn(false);
  // Playing again must not lift the mute set by Turn(false).
  m.PlaySound(Music::Main, 1.0f);
  EXPECT_TRUE(m.audioSource->Mute());
  rig.renderer.SetCapture(true);
  rig.runner.Frames(1);
  EXPECT_GT(rig.Peak(), 0.0f) << "the music that played fades out";
  rig.runner.Frames(2);
  // Peak() clears the capture when read, so this covers only the last two frames, after the fade.
  EXPECT_EQ(rig.Peak(), 0.0f);
  m.Turn(true);
  rig.runner.Frames(2);
  EXPECT_GT(rig.Peak(), 0.0f);
}

TEST(MusicManager, AMissingKeyPlaysNothing) {
  SoundRig rig;
  auto& m = rig.Make<MusicManager>("MusicManager", [](MusicManager&) {});
  m.PlaySound(Music::Main, 1.0f);
  rig.runner.Frames(2);
  EXPECT_EQ(m.audioSource->Clip(), nullptr);
  EXPECT_FALSE(m.audioSource->IsPlaying());
}

TEST(MusicManager, VolumeChangeGlidesOverThreeSeconds) {
  SoundRig rig;
  auto& m = rig.Make<MusicManager>("MusicManager", [&](MusicManager& mm) {
    mm.musics = {{Music::Main, Tone(1.0)}};
  });
  m.PlaySound(Music::Main, 1.0f);
  m.VolumeChange(0.0f);
  // The field takes the target at once; only the source's volume glides.
  EXPECT_FLOAT_EQ(m._musicVoluime, 0.0f);
  rig.runner.Frames(90);
  EXPECT_GT(m.audioSource->Volume(), 0.0f);
  // 90 + 92 = 182 frames, two past the 180 that make three seconds.
  rig.runner.Frames(92);
  EXPECT_FLOAT_EQ(m.audioSource->Volume(), 0.0f);
}

TEST(MusicManager, ARepeatedKeyKeepsItsFirstClip) {
  SoundRig rig;
  engine::LogCapture log;
  auto first = Tone(0.1), second = Tone(0.2);
  auto& m = rig.Make<MusicManager>("MusicManager", [&](MusicManager& mm) {
    mm.musics = {{Music::Main, first}, {Music::Main, second}};
  });
  EXPECT_EQ(m.ConvertToClip(Music::Main), first);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "[MusicManager] duplicate music key Main; the first row is kept"),
            1);
}

}  // namespace
