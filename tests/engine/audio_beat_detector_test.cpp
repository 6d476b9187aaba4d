/*
 * Checks that a beat detector reports the entries of a clip's beat map as playback passes them,
 * and reports nothing while its source cannot be heard. Rig stores a hand-written map for the
 * clip, so the results do not depend on beat analysis, and collects the reports in a list. Each
 * runner frame plays 800 samples (48000 / 60), so the tests choose frame counts that put the
 * position between known entries.
 */
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/beat_detector.h"

namespace engine {
namespace {

using testing::AudioRig;
using testing::ConstantClip;

// A one-second loop whose map holds a kick at 0 and a snare every quarter second after.
struct Rig : AudioRig {
  AudioSource* source = nullptr;
  BeatDetector* detector = nullptr;
  std::vector<BeatReport> reports;

  Rig() {
    AudioClipPtr clip = ConstantClip(48000, 1000);
    BeatMap map;
    map.length = 48000;
    map.entries = {{BeatKind::Kick, 0},
                   {BeatKind::Snare, 12000},
                   {BeatKind::Snare, 24000},
                   {BeatKind::HitHat, 36000}};
    // The map is stored before the source and the detector exist, so the detector finds this one
    // for the clip.
    audio.BeatMaps().Put(*clip, map);
    source = &Source("loop", clip);
    detector = &source->Object().AddComponent<BeatDetector>();
    // The listener captures this, so a Rig has to stay at its address while the detector can still
    // report.
    detector->AddListener([this](const BeatReport& r) { reports.push_back(r); });
  }
};

TEST(AudioBeatDetector, ReportsEveryEntryThePositionCrossesOnceALoop) {
  Rig rig;
  rig.source->Play();
  rig.runner.Frames(120);  // two seconds: two times round the loop
  // 120 frames of 800 samples are 96000, exactly two loops of four entries. The kick that would
  // open a third loop is not counted yet.
  ASSERT_EQ(rig.reports.size(), 8u);
  EXPECT_EQ(rig.reports[0].kind, BeatKind::Kick);
  EXPECT_EQ(rig.reports[3].kind, BeatKind::HitHat);
  EXPECT_EQ(rig.reports[4].kind, BeatKind::Kick);
  EXPECT_EQ(rig.reports[0].sender, rig.detector);
}

// Applies one way of silencing the source when on is true and undoes it when on is false. The
// lambdas below capture nothing, so they convert to this plain function pointer.
struct Silencer {
  const char* name;
  void (*apply)(Rig&, bool on);
};

class AudioBeatDetectorSilent : public ::testing::TestWithParam<Silencer> {};

TEST_P(AudioBeatDetectorSilent, ReportsNothingWhileThePlayerIsNotHeard) {
  Rig rig;
  rig.source->Play();
  rig.runner.Frames(10);
  // Drops the reports from before the silence, such as the kick at 0, so that the list can show
  // only what comes during it.
  rig.reports.clear();
  GetParam().apply(rig, true);
  rig.runner.Frames(120);
  EXPECT_TRUE(rig.reports.empty()) << GetParam().name;
  GetParam().apply(rig, false);
  // 60 frames are a full loop, so entries are crossed wherever playback resumes, even from the
  // start after a stop.
  rig.runner.Frames(60);
  EXPECT_FALSE(rig.reports.empty()) << GetParam().name << " never reported again";
}

INSTANTIATE_TEST_SUITE_P(
    Silencers, AudioBeatDetectorSilent,
    ::testing::Values(
        Silencer{"mute", [](Rig& r, bool on) { r.source->SetMute(on); }},
        Silencer{"volume", [](Rig& r, bool on) { r.source->SetVolume(on ? 0.0f : 1.0f); }},
        Silencer{"pause", [](Rig& r, bool on) { on ? r.source->Pause() : r.source->UnPause(); }},
        Silencer{"all audio paused",
                 [](Rig& r, bool on) { r.runner.GetEngine().SetAudioPaused(on); }},
        Silencer{"stopped", [](Rig& r, bool on) { on ? r.source->Stop() : r.source->Play(); }}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "all audio
      // paused" becomes "all_audio_paused".
      std::string n = info.param.name;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST(AudioBeatDetector, AnUnmutedLoopReportsOnlyWhatItCrossesFromThenOn) {
  Rig rig;
  rig.source->SetMute(true);
  rig.source->Play();
  rig.runner.Frames(20);  // at 16000: past the kick and the first snare
  rig.source->SetMute(false);
  rig.runner.Frames(20);  // to 32000
  // Only the snare at 24000 lies between 16000 and 32000. The entries passed while muted are not
  // reported late.
  ASSERT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0].frame, 24000);
}

TEST(AudioBeatDetector, SleepsWhileItsSourceIsMutedAndWakesWhenUnmuted) {
  Rig rig;
  rig.source->Play();
  rig.runner.Frames(2);
  EXPECT_FALSE(rig.detector->UpdatesAsleep());
  rig.source->SetMute(true);
  rig.runner.Frames(2);
  EXPECT_TRUE(rig.detector->UpdatesAsleep());
  rig.runner.Frames(30);  // crosses 12000 and 24000 unheard
  rig.reports.clear();
  rig.source->SetMute(false);
  // No frame runs between the unmute and this check, so SetMute itself has to wake the detector.
  EXPECT_FALSE(rig.detector->UpdatesAsleep());
  rig.runner.Frames(15);  // from 25600 to 37600: the hi-hat at 36000 only
  ASSERT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0].kind, BeatKind::HitHat);
}

TEST(AudioBeatDetector, EveryHandlerHearsEachReportAndARemovedOneNoLonger) {
  Rig rig;
  int second = 0;
  int id = rig.detector->AddListener([&second](const BeatReport&) { ++second; });
  rig.source->Play();
  rig.runner.Frames(60);
  // One loop holds four entries, and both listeners must hear each of them.
  EXPECT_EQ(second, 4);
  EXPECT_EQ(rig.reports.size(), 4u);
  rig.detector->RemoveListener(id);
  rig.runner.Frames(60);
  EXPECT_EQ(second, 4);
  EXPECT_EQ(rig.reports.size(), 8u);
}

TEST(AudioBeatDetector, ARestartReportsTheTopOfTheLoopAgain) {
  Rig rig;
  rig.source->Play();
  rig.runner.Frames(40);
  rig.reports.clear();
  rig.source->Play();  // back to frame 0, where the kick is
  // Five frames cover 4000 samples, where the kick at 0 is the only entry. Its report shows that
  // an entry exactly at the start position counts.
  rig.runner.Frames(5);
  ASSERT_EQ(rig.reports.size(), 1u);
  EXPECT_EQ(rig.reports[0].kind, BeatKind::Kick);
}

}  // namespace
}  // namespace engine
