/*
 * Exercises SoundManager through a headless audio rig: one-shots, the pool of positional players,
 * the normal and special channels, segment loops and volume glides. Time moves only when a test
 * runs frames, 60 to the second, so waits inside the manager are checked by frame counts just
 * before and just after they end. Results are read from the voices in use, the peak of the
 * captured output, or the manager's sources and queue. SoundButton is tested against the same
 * manager.
 */
#include "base/audio/sound_manager.h"

#include <gtest/gtest.h>

#include "base/audio/sound_button.h"
#include "engine/platform/log.h"
#include "sound_test_rig.h"

namespace {

// The usual setup: a manager with one known sound, already started. Tests that need another table
// or none use SoundRig directly.
struct Rig : SoundRig {
  engine::AudioClipPtr drop = Tone(0.5);  // 30 frames
  SoundManager* manager = nullptr;
  Rig() {
    manager = &Make<SoundManager>("SoundManager", [this](SoundManager& m) {
      m.sounds = {{Sound::CharacterDrop, drop}};
    });
    runner.Frames(1);  // Start
    renderer.SetCapture(true);
    // Drops anything captured during setup, so later peaks come from the test's own sounds.
    renderer.ClearCaptured();
  }
  [[nodiscard]] size_t Audio3DCount() const {
    return manager->Object().GetComponentsInChildren<Audio3D>(true).size();
  }
};

// Rows 2 and 4 repeat the key of row 1, hence two log lines. Row 3 has a key of its own and keeps
// its clip, although row 4 offers the same clip under the repeated key. The length of 0.1 confirms
// that the first clip won.
TEST(SoundManager, DuplicateRowsAreLoggedOncePerExtraRowAndKeepTheFirstClip) {
  SoundRig rig;
  engine::LogCapture log;
  auto first = Tone(0.1), second = Tone(0.2), third = Tone(0.3);
  auto& m = rig.Make<SoundManager>("SoundManager", [&](SoundManager& s) {
    s.sounds = {{Sound::CharacterDrop, first},
                {Sound::CharacterDrop, second},
                {Sound::None, third},
                {Sound::CharacterDrop, third}};
  });
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "sound dics container keys: CharacterDrop"), 2);
  EXPECT_EQ(m.ConvertToClip(Sound::CharacterDrop), first);
  EXPECT_EQ(m.ConvertToClip(Sound::None), third);
  EXPECT_FLOAT_EQ(m.GetSoundLength(Sound::CharacterDrop), 0.1f);
}

TEST(SoundManager, PlaySoundAsyncTwiceWithinOneClipLengthPlaysOnce) {
  Rig rig;
  // Voices may be in use before anything is played, so the test compares against this baseline and
  // not against zero.
  const size_t idle = rig.audio.VoicesInUse();
  rig.manager->PlaySoundAsync(Sound::CharacterDrop);
  // Ten frames into a clip of 30, the guard is still set and the second request is dropped.
  rig.runner.Frames(10);
  rig.manager->PlaySoundAsync(Sound::CharacterDrop);
  rig.runner.Frames(1);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle + 1);
  // One tone peaks at 0.25; two overlapping ones would give 0.5.
  EXPECT_FLOAT_EQ(rig.Peak(), 0.25f) << "two drops mixed together";
  EXPECT_TRUE(rig.manager->isPlayingAsync);
  // That makes 31 frames since the first request, one past the clip's length.
  rig.runner.Frames(20);  // the clip's 30 frames have passed
  EXPECT_FALSE(rig.manager->isPlayingAsync);
  rig.manager->PlaySoundAsync(Sound::CharacterDrop);
  EXPECT_TRUE(rig.manager->isPlayingAsync);
}

TEST(SoundManager, PlaySoundAsyncWithDelayHoldsTheGuardForTheDelayToo) {
  Rig rig;
  // A delay of 0.5 s plus a clip of 0.5 s holds the guard for 60 frames: still set after 45,
  // released after 61.
  rig.manager->PlaySoundAsyncWithDelay(Sound::CharacterDrop, 0.5f);
  rig.runner.Frames(45);
  EXPECT_TRUE(rig.manager->isPlayingAsync);
  rig.runner.Frames(16);
  EXPECT_FALSE(rig.manager->isPlayingAsync);
}

TEST(SoundManager, PositionalPoolGrowsWhenAllAreBusyAndIsReusedAfterwards) {
  Rig rig;
  // The pool has no idle player yet, so each of these two calls creates one.
  rig.manager->PlaySoundAtLocation(Sound::CharacterDrop, {1, 2, 0}, 1.0f);
  rig.manager->PlaySoundAtLocation(Sound::CharacterDrop, {3, 4, 0}, 1.0f);
  EXPECT_EQ(rig.Audio3DCount(), 2u);
  EXPECT_TRUE(rig.manager->queue3d.empty());
  rig.runner.Frames(1);
  EXPECT_FLOAT_EQ(rig.Peak(), 0.5f);  // both sound at once
  // 32 frames in all, so both 30-frame clips have ended and their players are back in the queue.
  rig.runner.Frames(31);
  EXPECT_EQ(rig.manager->queue3d.size(), 2u) << "finished players come back";
  rig.manager->PlaySoundAtLocation(Sound::CharacterDrop, {0, 0, 0}, 1.0f);
  rig.manager->PlaySoundAtLocation(Sound::CharacterDrop, {0, 0, 0}, 1.0f);
  EXPECT_EQ(rig.Audio3DCount(), 2u) << "reused, not created";
  // Both pooled players are busy again, so a third is created. It comes last among the children,
  // which is why back() below finds it, with its timer at the clip's length of 0.5 s.
  rig.manager->PlaySoundAtLocation(Sound::CharacterDrop, {5, 0, 0}, 1.0f);
  EXPECT_EQ(rig.Audio3DCount(), 3u);
  auto players = rig.manager->Object().GetComponentsInChildren<Audio3D>(true);
  EXPECT_FLOAT_EQ(players.back()->timer, 0.5f);
  EXPECT_FLOAT_EQ(players.back()->Object().WorldPosition().x, 5.0f);
}

TEST(SoundManager, APositionalPlayOfAMissingKeyLeavesTheNewPlayerQueued) {
  SoundRig rig;
  auto& m = rig.Make<SoundManager>("SoundManager", [](SoundManager&) {});
  rig.runner.Frames(1);
  m.PlaySoundAtLocation(Sound::CharacterDrop, {}, 1.0f);
  // The player is created even though the key has no clip, and stays available. The second call
  // finds it in the queue, so the size remains 1 and does not grow to 2.
  EXPECT_EQ(m.queue3d.size(), 1u);
  m.PlaySoundAtLocation(Sound::None, {}, 1.0f);
  EXPECT_EQ(m.queue3d.size(), 1u);
}

TEST(SoundManager, TurnOffSilencesTheDropButNotPositionalOneShots) {
  Rig rig;
  rig.manager->Turn(false);
  rig.manager->PlayOnShot(Sound::CharacterDrop, 1.0f);
  rig.runner.Frames(2);
  EXPECT_EQ(rig.Peak(), 0.0f);
  rig.manager->PlaySoundAtLocation(Sound::CharacterDrop, {}, 1.0f);
  rig.runner.Frames(2);
  EXPECT_FLOAT_EQ(rig.Peak(), 0.25f);
  // Lets the 30-frame positional clip run out before the normal channel is heard again;
  // overlapping, the two would mix to 0.5.
  rig.runner.Frames(40);
  rig.manager->Turn(true);
  rig.manager->PlayOnShot(Sound::CharacterDrop, 1.0f);
  rig.runner.Frames(2);
  EXPECT_FLOAT_EQ(rig.Peak(), 0.25f);
}

TEST(SoundManager, PlaySoundWithPlayingWaitsForAnIdleChannelThenStartsLater) {
  Rig rig;
  // A two-second clip keeps the normal channel busy for 120 frames, well beyond the 20 frames
  // checked below.
  rig.manager->Play(Tone(2.0), true, false);
  rig.runner.Frames(1);
  rig.manager->PlaySoundWithPlaying(Sound::CharacterDrop);
  rig.runner.Frames(20);
  EXPECT_NE(rig.manager->audioSourceNormal->Clip(), rig.drop);
  rig.manager->Stop();
  rig.manager->PlaySoundWithPlaying(Sound::CharacterDrop);
  // One frame short of the 12-frame wait, so the channel must still be silent.
  rig.runner.Frames(11);
  EXPECT_FALSE(rig.manager->audioSourceNormal->IsPlaying());
  rig.runner.Frames(2);  // 0.2 s = 12 frames
  EXPECT_EQ(rig.manager->audioSourceNormal->Clip(), rig.drop);
  EXPECT_TRUE(rig.manager->audioSourceNormal->IsPlaying());
}

// The two overloads differ: after 40 frames the 30-frame clip has ended when started by key, but
// is still playing when started by clip.
TEST(SoundManager, PlayLoopSpecialByKeyPlaysOnceAndByClipLoops) {
  Rig rig;
  rig.manager->PlayLoopSpecial(Sound::CharacterDrop);
  rig.runner.Frames(40);
  EXPECT_FALSE(rig.manager->audioSourceSpecial->IsPlaying());
  rig.manager->PlayLoopSpecial(rig.drop);
  rig.runner.Frames(40);
  EXPECT_TRUE(rig.manager->audioSourceSpecial->IsPlaying());
  rig.manager->StopSpecial();
  EXPECT_FALSE(rig.manager->audioSourceSpecial->IsPlaying());
  EXPECT_EQ(rig.manager->audioSourceSpecial->Clip(), nullptr);
}

TEST(SoundManager, PlaySoundLoopWithTimeRepeatsTheSegmentUntilCancelled) {
  Rig rig;
  auto song = Tone(10.0);
  rig.manager->PlaySoundLoopWithTime(song, 2.0f, 0.5f);
  rig.runner.Frames(15);
  // 15 frames are 0.25 s, counted from the segment's start at 2.0.
  EXPECT_NEAR(rig.manager->audioSourceNormal->Time(), 2.25, 1e-9);
  // The 0.5 s wait ends in frame 30 (the start's batch sounded from frame 1), whose batch
  // takes the channel back to 2.0: frames 30 to 45 have played since.
  rig.runner.Frames(30);
  const double afterRestart = 2.0 + 16.0 / 60;
  EXPECT_NEAR(rig.manager->audioSourceNormal->Time(), afterRestart, 1e-9);
  EXPECT_TRUE(rig.manager->LoopSound.has_value());
  rig.manager->DisableLoopSound();
  EXPECT_FALSE(rig.manager->LoopSound.has_value());
  rig.runner.Frames(30);
  // With the loop cancelled the channel is not stopped: it plays on past the segment's end, 30
  // frames or 0.5 s further, where the loop would have taken it back to 2.0.
  EXPECT_NEAR(rig.manager->audioSourceNormal->Time(), afterRestart + 0.5, 1e-9);
}

TEST(SoundManager, PlayCancelsTheSegmentLoopAndRestartsTheChannel) {
  Rig rig;
  rig.manager->PlaySoundLoopWithTime(Tone(10.0), 2.0f, 0.5f);
  rig.runner.Frames(5);
  rig.manager->Play(rig.drop, true, true);
  // The pending segment loop has to go, or it would later move the newly started clip to 2.0 s.
  EXPECT_FALSE(rig.manager->LoopSound.has_value());
  rig.runner.Frames(45);
  EXPECT_TRUE(rig.manager->audioSourceNormal->IsPlaying()) << "looping";
  // With false as the second argument the same function stops the channel and releases its clip.
  rig.manager->Play(rig.drop, false, true);
  EXPECT_FALSE(rig.manager->audioSourceNormal->IsPlaying());
  EXPECT_EQ(rig.manager->audioSourceNormal->Clip(), nullptr);
}

TEST(SoundManager, CountedAndCustomOneShotsPlayOneClipLengthApart) {
  Rig rig;
  const size_t idle = rig.audio.VoicesInUse();
  rig.manager->PlaySoundWithCounter(Sound::CharacterDrop, 3);
  rig.runner.Frames(1);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle + 1);
  // 31 frames in, the first clip has ended and the second is sounding, so the count stays at one
  // extra voice. All three take 90 frames; after 96 none is left.
  rig.runner.Frames(30);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle + 1) << "the second follows the first";
  rig.runner.Frames(60);
  rig.runner.Frames(5);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle);
  // Here 0.5 acts as a wait before the shot: nothing after 20 frames, one voice after 32, with the
  // start due at frame 30.
  rig.manager->StartCoroutine(rig.manager->PlayOnShotCustom(Sound::CharacterDrop, 1, 0.5f, 1));
  rig.runner.Frames(20);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle);
  rig.runner.Frames(12);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle + 1);
}

TEST(SoundManager, VolumeChangeGlidesBothChannelsThereInOneSecond) {
  Rig rig;
  rig.manager->VolumeChange(0.25f);
  EXPECT_FLOAT_EQ(rig.manager->_audioVolume, 0.25f);
  rig.runner.Frames(30);
  // Half way through, the test asks just for a value between start and target, which leaves the
  // shape of the glide open. After 62 frames the full second is over and both channels must match
  // the target.
  float mid = rig.manager->audioSourceNormal->Volume();
  EXPECT_LT(mid, 1.0f);
  EXPECT_GT(mid, 0.25f);
  rig.runner.Frames(32);
  EXPECT_FLOAT_EQ(rig.manager->audioSourceNormal->Volume(), 0.25f);
  EXPECT_FLOAT_EQ(rig.manager->audioSourceSpecial->Volume(), 0.25f);
}

TEST(SoundManager, MissingKeysPlayNothingAndTheirLengthIsAnError) {
  SoundRig rig;
  auto& m = rig.Make<SoundManager>("SoundManager", [](SoundManager&) {});
  rig.runner.Frames(1);
  const size_t idle = rig.audio.VoicesInUse();
  m.PlayOnShot(Sound::CharacterDrop, 1);
  m.PlaySound(Sound::None, 1);
  EXPECT_EQ(rig.audio.VoicesInUse(), idle);
  // Capturing starts after the silent plays above, so the line naming the key comes from the
  // length query, which answers 0.
  engine::LogCapture log;
  EXPECT_EQ(m.GetSoundLength(Sound::CharacterDrop), 0.0f);
  EXPECT_TRUE(log.Contains("CharacterDrop"));
}

TEST(SoundButton, PressPlaysItsClipOnTheNormalChannel) {
  Rig rig;
  auto& button = rig.Make<SoundButton>("Button", [&](SoundButton& b) { b._audio = Tone(0.1); });
  const size_t idle = rig.audio.VoicesInUse();
  button.OnPointerUp({});
  EXPECT_EQ(rig.audio.VoicesInUse(), idle);
  button.OnPointerDown({});
  EXPECT_EQ(rig.audio.VoicesInUse(), idle + 1);
  // The button's clip lasts 6 frames, so it is over before the channel is muted.
  rig.runner.Frames(10);
  rig.manager->Turn(false);
  rig.runner.Frames(1);
  // Called for its side effect: it discards what has been captured, including the first press, so
  // the last check hears the muted press alone.
  rig.Peak();
  button.OnPointerDown({});
  rig.runner.Frames(2);
  EXPECT_EQ(rig.Peak(), 0.0f) << "the normal channel's mute covers the button";
}

}  // namespace
