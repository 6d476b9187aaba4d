/*
 * Checks that a recorder attached to the mixer writes to disk what the mixer produced. Two tests
 * play sources through the engine and record the mixed blocks between Start and Stop; two others
 * use a recorder on a bare Mixer. Stop finishes the files and returns the counts and paths, so the
 * files are opened after it. The word frame has two meanings here: one engine frame gives 800
 * sample frames.
 */
#include "engine/audio/mix_recorder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>

#include "audio_test_support.h"
#include "engine/platform/log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

using testing::AudioRig;

fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "mix_recorder" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A stereo tone of `frames` frames (odd lengths, so loop ends fall inside blocks).
AudioClipPtr ToneClip(int64_t frames, double hz, int16_t amplitude) {
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
  for (int64_t i = 0; i < frames; ++i) {
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0;
    // Sine on the left and cosine on the right, so swapped or merged channels would show in a
    // comparison.
    pcm[static_cast<size_t>(i) * 2] = static_cast<int16_t>(amplitude * std::sin(phase));
    pcm[static_cast<size_t>(i) * 2 + 1] = static_cast<int16_t>(amplitude * std::cos(phase));
  }
  return AudioClip::FromPcm16("tone", std::move(pcm), 2);
}

// A minute of a session: loops joining at different moments, mutes, a volume change and a
// pause, loud enough together that the file has to clip.
void PlayMinute(AudioRig& rig) {
  // The peaks add up to 12000 + 9000 + 16000 = 37000, beyond the 16-bit limit of 32767, in the 400
  // frames where the three play unmuted at full volume; once pad is down to 0.4 they reach 27400
  // at most.
  AudioSource& bass = rig.Source("bass", ToneClip(96123, 55, 12000));
  AudioSource& lead = rig.Source("lead", ToneClip(48001, 440, 9000));
  AudioSource& pad = rig.Source("pad", ToneClip(144007, 220, 16000));
  bass.Play();
  rig.runner.Frames(37);
  lead.Play();
  rig.runner.Frames(300);
  pad.Play();
  rig.runner.Frames(400);
  lead.SetMute(true);
  rig.runner.Frames(500);
  lead.SetMute(false);
  pad.SetVolume(0.4f);
  rig.runner.Frames(600);
  rig.runner.Pause(true);
  rig.runner.Frames(120);
  rig.runner.Pause(false);
  // The Frames calls come to 3598 in total, while the minute test expects 3600 * 800 sample
  // frames; the 2 held back stands for the two Pause calls.
  rig.runner.Frames(3600 - 37 - 300 - 400 - 500 - 600 - 120 - 2);
}

std::vector<int16_t> ReadPcm(const fs::path& path, SF_INFO& info) {
  // libsndfile wants the format field zero before a file is opened for reading; clearing it here
  // lets callers pass a struct they have not set.
  info = {};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // EXPECT and not ASSERT, which works only in functions returning void; the empty result then
  // fails the caller's own size checks.
  EXPECT_NE(file, nullptr) << path;
  if (!file) return {};
  std::vector<int16_t> pcm(static_cast<size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_short(file, pcm.data(), info.frames), info.frames);
  sf_close(file);
  return pcm;
}

TEST(MixRecorder, AMinuteRecordedThroughTheTapEqualsTheOfflineRender) {
  const fs::path dir = Scratch("minute");
  {
    AudioRig rig;
    ASSERT_TRUE(rig.renderer.OpenWav((dir / "offline.wav").string()));
    PlayMinute(rig);
    rig.renderer.CloseWav();
  }
  MixRecorder::Result result;
  {
    AudioRig rig;
    LogCapture log;
    MixRecorder recorder(rig.audio.GetMixer(), {.lossless = true});
    ASSERT_TRUE(recorder.Start(dir / "recorded"));
    PlayMinute(rig);
    result = recorder.Stop();
    EXPECT_TRUE(log.Contains("[MixRecorder] saved " + (dir / "recorded.wav").string()));
    EXPECT_TRUE(log.Contains("[MixRecorder] saved " + (dir / "recorded.ogg").string()));
  }
  EXPECT_TRUE(result.ok);
  // A dropped block would shift what follows it and spoil the sample-by-sample comparison with the
  // first run.
  EXPECT_EQ(result.dropped, 0);
  ASSERT_EQ(result.frames, 60 * 48000);
  ASSERT_EQ(result.files.size(), 2u);

  SF_INFO offlineInfo;
  SF_INFO recordedInfo;
  const auto offline = ReadPcm(dir / "offline.wav", offlineInfo);
  const auto recorded = ReadPcm(dir / "recorded.wav", recordedInfo);
  EXPECT_EQ(recordedInfo.samplerate, 48000);
  EXPECT_EQ(recordedInfo.channels, 2);
  ASSERT_EQ(recordedInfo.frames, 60 * 48000);
  ASSERT_EQ(offline.size(), recorded.size());
  size_t differing = 0;
  // Counted rather than checked one by one: a shifted file could otherwise report up to 5760000
  // failures.
  for (size_t i = 0; i < offline.size(); ++i) differing += offline[i] != recorded[i];
  EXPECT_EQ(differing, 0u);
  // The session is not silence, and it clips: the file's clipping matches the offline one.
  EXPECT_EQ(*std::max_element(recorded.begin(), recorded.end()), 32767);

  SF_INFO oggInfo{};
  SNDFILE* ogg = sf_open((dir / "recorded.ogg").c_str(), SFM_READ, &oggInfo);
  ASSERT_NE(ogg, nullptr);
  // The format holds container and codec together; the mask leaves the container.
  EXPECT_EQ(oggInfo.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
  EXPECT_EQ(oggInfo.channels, 2);
  EXPECT_EQ(oggInfo.frames, 60 * 48000);
  sf_close(ogg);
}

TEST(MixRecorder, RecordsOnlyBetweenStartAndStop) {
  const fs::path dir = Scratch("window");
  AudioRig rig;
  AudioSource& tone = rig.Source("tone", testing::ConstantClip(48000, 1000));
  tone.Play();
  // Ten frames let the start of the tone settle, so the take holds the constant 1000 from its
  // first sample. The take runs from sample 8000 to 80000 and so crosses the loop end at 48000.
  rig.runner.Frames(10);
  MixRecorder recorder(rig.audio.GetMixer(), {.lossless = true, .ogg = false});
  ASSERT_TRUE(recorder.Start(dir / "take.wav"));
  EXPECT_TRUE(recorder.Recording());
  rig.runner.Frames(90);
  const auto result = recorder.Stop();
  EXPECT_FALSE(recorder.Recording());
  rig.runner.Frames(10);
  ASSERT_EQ(result.files, std::vector<fs::path>{dir / "take.wav"});
  EXPECT_EQ(result.frames, 90 * 800);
  EXPECT_FALSE(fs::exists(dir / "take.ogg"));

  SF_INFO info;
  const auto pcm = ReadPcm(dir / "take.wav", info);
  ASSERT_EQ(info.frames, 90 * 800);
  EXPECT_EQ(std::count(pcm.begin(), pcm.end(), int16_t{1000}), static_cast<long>(pcm.size()));
  EXPECT_EQ(recorder.Stop().files.size(), 0u);  // not recording: nothing to do
}

TEST(MixRecorder, ABlockThatCannotFitIsDroppedWholeAndReported) {
  const fs::path dir = Scratch("drop");
  Mixer mixer;
  LogCapture log;
  // A ring of a few hundred frames: a 4096-frame block never fits, a 64-frame one does.
  MixRecorder recorder(mixer, {.bufferSeconds = 0.01, .ogg = false});
  ASSERT_TRUE(recorder.Start(dir / "take"));
  std::vector<float> block(4096 * 2, 0.25f);
  // Called directly on the test's thread, with no engine. A refused block does not end the
  // recording: the 64 frames after it are still written.
  recorder.OnMixed(block.data(), 4096);
  recorder.OnMixed(block.data(), 64);
  const auto result = recorder.Stop();
  EXPECT_EQ(result.dropped, 4096);
  EXPECT_EQ(result.frames, 64);
  EXPECT_TRUE(log.Contains("4096 frames were dropped"));
}

TEST(MixRecorder, AFileThatCannotBeCreatedIsAWarningAndNothingRecords) {
  const fs::path dir = Scratch("blocked");
  std::ofstream(dir / "file") << "x";  // a file where a folder would have to be
  Mixer mixer;
  LogCapture log;
  MixRecorder recorder(mixer);
  EXPECT_FALSE(recorder.Start(dir / "file" / "take"));
  EXPECT_FALSE(recorder.Recording());
  EXPECT_TRUE(log.Contains("[MixRecorder] cannot create " + (dir / "file" / "take.wav").string()));
}

struct EnvGuard {
  std::string name;
  std::optional<std::string> old;
  EnvGuard(std::string n, const std::optional<std::string>& value) : name(std::move(n)) {
    // Copied into a string before the change, because the pointer from getenv may not survive
    // setenv. If the variable was not set, old stays empty and the destructor unsets it again.
    if (const char* v = std::getenv(name.c_str())) old = v;
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
  ~EnvGuard() {
    if (old)
      setenv(name.c_str(), old->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

TEST(MixRecorder, FileStemNamesTheThemeAndTheTime) {
  EnvGuard tz("TZ", std::string("UTC"));
  // Makes the C library read the TZ just set; the stem holds local time, and UTC makes the
  // expected text the same on any machine.
  tzset();
  const auto when = std::chrono::sys_days{std::chrono::year{2026} / 12 / 22} +
                    std::chrono::hours{23} + std::chrono::minutes{5} + std::chrono::seconds{9};
  EXPECT_EQ(MixRecorder::FileStem("Neon Nights", when),
            "Loopstage Neon Nights 2026-12-22 23-05-09");
  // Slashes and colons turn into dashes, so the theme stays part of a single file name; dots are
  // kept.
  EXPECT_EQ(MixRecorder::FileStem("../etc/pass:wd", when),
            "Loopstage ..-etc-pass-wd 2026-12-22 23-05-09");
  EXPECT_EQ(MixRecorder::FileStem("", when), "Loopstage mix 2026-12-22 23-05-09");
}

}  // namespace
}  // namespace engine
