// The record button over the whole headless scene: what it writes is what the mixer played,
// sample for sample, compared with the offline render of the same session.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "engine/audio/mix_recorder.h"
#include "engine/platform/log.h"
#include "game/desktop/mix_recording.h"
#include "screens_rig.h"
#include "tests/engine/platform_test_support.h"

namespace {
using screens_test::ScreensRig;
namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "record_button" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::vector<int16_t> ReadPcm(const fs::path& path, SF_INFO& info) {
  info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(file, nullptr) << path;
  if (!file) return {};
  std::vector<int16_t> pcm(static_cast<size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_short(file, pcm.data(), info.frames), info.frames);
  sf_close(file);
  return pcm;
}

// A tap on `button`; returns how many frames the mixer had rendered before the frame in which
// the click lands (the frame whose block is the first, or the first not, to be recorded).
int64_t TapCountingFrames(ScreensRig& rig, const engine::SceneObject& button) {
  const engine::Vec2 at = rig.ScreenOf(button);
  rig.input.PointerDown(0, at);
  rig.runner.Frames(1);
  rig.input.PointerUp(0, at);
  const int64_t before = rig.stage.renderer.FramesRendered();
  rig.runner.Frames(1);
  return before;
}

TEST(RecordButton, AMinuteRecordedEqualsTheOfflineRenderOfTheSameSession) {
  const fs::path dir = Scratch("minute");
  // The player's music folder, as a desktop session exports it. (GLib reads user-dirs.dirs
  // once a process; the folder rules themselves are tested with the paths.)
  const fs::path tunes = dir / "home" / "Tunes";
  const engine::testing::ScopedEnv music("XDG_MUSIC_DIR", tunes.c_str());

  ScreensRig rig;
  screens_test::WriteToneLoops(rig, GameStyle::Normal);
  MixRecording& recording = *rig.ui.recording;
  const auto when = std::chrono::system_clock::from_time_t(1798000000);
  recording.now = [when] { return when; };
  engine::LogCapture log;
  ASSERT_TRUE(rig.stage.renderer.OpenWav((dir / "offline.wav").string()));
  const int64_t opened = rig.stage.renderer.FramesRendered();  // the offline file's first frame

  rig.PickTheme("SingleNormalBeat - 1");
  const auto ids = rig.FreeIds();
  rig.stage.PlaceAt(ids.at(0), 0);
  rig.stage.PlaceAt(ids.at(1), 1);
  engine::SceneObject* button = rig.ui.game->Object().Find("BtnRecord");
  ASSERT_NE(button, nullptr);
  ASSERT_NE(recording.stopSprite, nullptr);
  ASSERT_NE(recording.recordSprite, nullptr);
  EXPECT_EQ(recording.buttonImage->sprite, recording.recordSprite);

  const int64_t start = TapCountingFrames(rig, *button);
  ASSERT_TRUE(recording.Recording());
  EXPECT_EQ(recording.buttonImage->sprite, recording.stopSprite);
  EXPECT_EQ(recording.label->text, "REC 0:00");

  // A minute of play: another loop joins, one is muted and back, one is soloed.
  rig.runner.RunSeconds(12);
  rig.stage.PlaceAt(ids.at(2), 2);
  rig.runner.RunSeconds(12);
  stage_test::StageRig::Of(rig.stage.spawn->CreateObjects[1]).BtnSound();
  rig.runner.RunSeconds(12);
  stage_test::StageRig::Of(rig.stage.spawn->CreateObjects[1]).BtnSound();
  rig.runner.RunSeconds(12);
  stage_test::StageRig::Of(rig.stage.spawn->CreateObjects[0]).BtnHeadphone();
  // Up to one frame before the minute; the stop tap's frames make it whole.
  constexpr int64_t kMinute = 60 * 48000;
  const int64_t frame = rig.stage.renderer.FramesForFrame(0);
  while (rig.stage.renderer.FramesRendered() < start + kMinute - frame) rig.runner.Frames(1);
  EXPECT_EQ(recording.label->text, "REC 0:59");
  const int64_t end = TapCountingFrames(rig, *button);
  ASSERT_FALSE(recording.Recording());
  rig.runner.Frames(10);
  rig.stage.renderer.CloseWav();

  const fs::path stem = dir / "home" / "Tunes" / engine::MixRecorder::FileStem("Normal", when);
  const fs::path wav = fs::path(stem.string() + ".wav");
  const fs::path ogg = fs::path(stem.string() + ".ogg");
  EXPECT_EQ(recording.LastFile(), wav);
  ASSERT_TRUE(fs::exists(wav));
  ASSERT_TRUE(fs::exists(ogg));
  EXPECT_EQ(
      log.Count(engine::LogLevel::Success, "[MixRecording] saved " + wav.string() + " (60.0 s)"),
      1);
  EXPECT_EQ(
      log.Count(engine::LogLevel::Success, "[MixRecording] saved " + ogg.string() + " (60.0 s)"),
      1);
  EXPECT_EQ(recording.buttonImage->sprite, recording.recordSprite);
  EXPECT_EQ(recording.label->text, "Saved in Tunes: " + wav.filename().string());
  EXPECT_TRUE(recording.label->Object().ActiveInHierarchy());

  SF_INFO offlineInfo;
  SF_INFO recordedInfo;
  const auto offline = ReadPcm(dir / "offline.wav", offlineInfo);
  const auto recorded = ReadPcm(wav, recordedInfo);
  ASSERT_EQ(recordedInfo.frames, end - start);
  EXPECT_EQ(recordedInfo.frames, kMinute);
  ASSERT_GE(offlineInfo.frames, end - opened);
  size_t differing = 0;
  size_t silent = 0;
  for (size_t i = 0; i < recorded.size(); ++i) {
    differing += recorded[i] != offline[static_cast<size_t>(start - opened) * 2 + i];
    silent += recorded[i] == 0;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_LT(silent, recorded.size() / 50) << "the recording is mostly silence";

  // The notice goes after a few seconds.
  rig.runner.RunSeconds(MixRecording::kNoticeSeconds + 0.5);
  EXPECT_FALSE(recording.label->Object().ActiveInHierarchy());
}

TEST(RecordButton, AFolderThatCannotBeMadeIsAWarningAndNothingRecords) {
  ScreensRig rig;
  rig.ui.recording->folder = "/proc/loopstage-no-such-folder";
  engine::LogCapture log;
  rig.ui.recording->BtnRecord();
  EXPECT_FALSE(rig.ui.recording->Recording());
  EXPECT_TRUE(log.Contains("[MixRecorder] cannot create"));
  EXPECT_EQ(rig.ui.recording->label->text, "Recording failed");
  EXPECT_TRUE(rig.ui.recording->LastFile().empty());
}

TEST(RecordButton, AnotherRecordingOfTheMixIsLeftAlone) {
  const fs::path dir = Scratch("busy");
  ScreensRig rig;
  engine::MixRecorder cli(rig.stage.audio.GetMixer(), {.lossless = true});
  ASSERT_TRUE(cli.Start(dir / "cli"));
  rig.ui.recording->folder = dir;
  engine::LogCapture log;
  rig.ui.recording->BtnRecord();
  EXPECT_FALSE(rig.ui.recording->Recording());
  EXPECT_TRUE(log.Contains("[MixRecording] the mix is already being recorded"));
  rig.runner.Frames(60);
  const auto result = cli.Stop();
  EXPECT_EQ(result.frames, 60 * 800);  // the first recording kept every block
}

}  // namespace
