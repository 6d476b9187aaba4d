/*
 * Renders looping clips offline, 800 samples to a frame, and checks that positions and output land
 * on exact sample numbers. The audio tests build an AudioRig, change sources between calls to
 * Frames, then compare TimeSamples or the rendered output with sums of 800. A change made between
 * two calls applies from the first sample of the next frame. Output indexes add
 * Mixer::kLatencyFrames, while TimeSamples does not include it. The parameterized suite at the end
 * exercises the renderer's frame lengths alone, without a mixer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "audio_test_support.h"

namespace engine {
namespace {

using testing::AudioRig;
using testing::MarkerClip;

// Three loops of one odd length (not a multiple of a frame's 800 samples), each silent but for
// a marker of its own bit on its first frame.
constexpr int64_t kLoop = 96123;
// One bit per loop, so a sum of markers still tells which loops sounded: 1024 + 4096 = 5120 means
// loops 0 and 2 fell on the same output frame.
constexpr int16_t kMarks[3] = {1024, 2048, 4096};

struct MarkerLog {
  std::map<int, std::vector<int64_t>> frames;  // loop index -> output frames of its marker
  void Attach(OfflineRenderer& renderer) {
    // The sink holds this log by pointer, so no frame may be rendered with the sink still set once
    // the log is gone.
    renderer.SetSink([this](std::span<const float> samples, int64_t first) {
      // Only the left sample of each stereo pair is read, and i / 2 turns its index into a frame
      // offset from first.
      for (size_t i = 0; i < samples.size(); i += 2) {
        if (samples[i] == 0.0f) continue;
        const auto value = static_cast<int>(std::lround(samples[i] * 32768.0f));
        for (int k = 0; k < 3; ++k)
          if (value & kMarks[k]) frames[k].push_back(first + static_cast<int64_t>(i / 2));
        EXPECT_EQ(value & ~(1024 | 2048 | 4096), 0) << "partial marker at " << first + i / 2;
      }
    });
  }
};

TEST(AudioSampleLock, LoopsRestartedInOneFrameStayLockedForAnHour) {
  AudioRig rig;
  std::vector<AudioSource*> loops;
  for (int k = 0; k < 3; ++k) {
    AudioSource& s = rig.Source("loop" + std::to_string(k), MarkerClip(kLoop, kMarks[k]));
    s.SetMute(true);
    s.Play();
    loops.push_back(&s);
    // The gaps of 7, 8 and 9 frames leave the loops at samples 19200, 13600 and 7200 by the time
    // of the restart, so only the restart can align them.
    rig.runner.Frames(7 + k);  // started at different moments
  }
  MarkerLog log;
  log.Attach(rig.renderer);

  // Restart every loop in one frame: its batch applies at the first sample of that frame.
  const int64_t restart = rig.renderer.FramesRendered();
  for (AudioSource* s : loops) {
    s->Stop();
    s->Play();
  }
  rig.runner.Frames(1);
  // Counted in frames from the restart. The last, 88 * 800 = 70400 samples, still comes before the
  // first wrap at 96123, so all three loops miss the marker at the restart and sound the next one.
  const int unmuteFrames[3] = {5, 41, 88};
  int frame = 1;
  for (int k = 0; k < 3; ++k) {
    rig.runner.Frames(unmuteFrames[k] - frame);
    frame = unmuteFrames[k];
    loops[static_cast<size_t>(k)]->SetMute(false);
  }
  rig.runner.Frames(60 * 60 - frame);
  ASSERT_EQ(rig.renderer.FramesRendered() - restart, 60 * 48000);

  for (int k = 0; k < 3; ++k) {
    const auto& marks = log.frames[k];
    ASSERT_FALSE(marks.empty()) << "loop " << k << " never sounded";
    // The first audible top of each loop is the first one after its unmute (every output frame
    // runs the master bus's latency behind the mix).
    EXPECT_EQ(marks.front(), restart + kLoop + Mixer::kLatencyFrames) << "loop " << k;
    EXPECT_EQ((marks.front() - restart - Mixer::kLatencyFrames) % kLoop, 0);
    for (size_t i = 1; i < marks.size(); ++i) ASSERT_EQ(marks[i] - marks[i - 1], kLoop);
    // (2880000 - 1) / 96123 gives 29 wraps. The muted marker at the restart is not among them, and
    // the - 1 leaves out a marker that would fall just past the last sample.
    EXPECT_EQ(static_cast<int64_t>(marks.size()), (60 * 48000 - 1) / kLoop);
  }
  EXPECT_EQ(log.frames[0], log.frames[1]);
  EXPECT_EQ(log.frames[1], log.frames[2]);

  // An hour more, silent: muted voices only move their positions.
  rig.renderer.SetSink(nullptr);
  for (AudioSource* s : loops) s->SetMute(true);
  rig.runner.Frames(60 * 60 * 60);
  for (AudioSource* s : loops) s->SetMute(false);
  log.frames.clear();
  log.Attach(rig.renderer);
  const int64_t resumed = rig.renderer.FramesRendered();
  // Four seconds are 192000 samples, longer than one loop, so each loop must pass its marker at
  // least once.
  rig.runner.Frames(4 * 60);

  const int64_t elapsed = rig.renderer.FramesRendered() - restart;
  ASSERT_EQ(elapsed, (60 + 3600 + 4) * 48000LL);
  for (int k = 0; k < 3; ++k) {
    const auto& marks = log.frames[k];
    ASSERT_FALSE(marks.empty());
    EXPECT_GT(marks.front(), resumed);
    for (int64_t m : marks)
      EXPECT_EQ((m - restart - Mixer::kLatencyFrames) % kLoop, 0) << "loop " << k << " drifted";
    // 175872000 % 96123 = 63033, with no latency term because this is the voice's position and not
    // an output frame.
    EXPECT_EQ(loops[static_cast<size_t>(k)]->TimeSamples(), elapsed % kLoop);
  }
  EXPECT_EQ(log.frames[0], log.frames[2]);
}

TEST(AudioSampleLock, VoiceUnmutedInAFrameSoundsFromTheFirstSampleAfterItsBatch) {
  AudioRig rig;
  AudioSource& s = rig.Source("loop", testing::ConstantClip(48000, 16384));
  s.SetMute(true);
  s.Play();
  rig.runner.Frames(10);
  rig.renderer.SetCapture(true);
  const int64_t captureStart = rig.renderer.FramesRendered();
  rig.runner.Frames(1);
  const int64_t batchStart = rig.renderer.FramesRendered();
  s.SetMute(false);  // frame F
  rig.runner.Frames(1);
  const auto& out = rig.renderer.Captured();
  const auto first = static_cast<size_t>(batchStart - captureStart + Mixer::kLatencyFrames) * 2;
  for (size_t i = 0; i < first; ++i) ASSERT_EQ(out[i], 0.0f) << "sound before the unmute";
  EXPECT_GT(out[first], 0.0f) << "the first sample after frame F's batch is silent";
  // The gain glides up without a click, then holds the full level.
  for (size_t f = 1; f < static_cast<size_t>(Mixer::kRampFrames); ++f)
    ASSERT_GT(out[first + 2 * f], out[first + 2 * (f - 1)]);
  // The capture holds two frames, 1600 output frames in all, so this index exists only while
  // latency plus ramp stays below 800.
  EXPECT_FLOAT_EQ(out[first + 2 * Mixer::kRampFrames], 0.5f);
  EXPECT_FLOAT_EQ(out.back(), 0.5f);
}

TEST(AudioSampleLock, MuteRampNeverMovesThePosition) {
  AudioRig rig;
  AudioSource& a = rig.Source("a", testing::ConstantClip(30011, 1000));
  AudioSource& b = rig.Source("b", testing::ConstantClip(30011, 1000));
  a.Play();
  b.Play();
  b.SetMute(true);
  // Voice b stays muted throughout and serves as the reference. On frames 0, 77 and 154 the mute
  // and the volume of a change together.
  for (int i = 0; i < 200; ++i) {
    if (i % 7 == 0) a.SetMute(!a.Mute());
    if (i % 11 == 0) a.SetVolume(a.Volume() > 0.5f ? 0.25f : 1.0f);
    rig.runner.Frames(1);
    ASSERT_EQ(a.TimeSamples(), b.TimeSamples());
  }
  // 160000 samples are five whole loops of 30011 and 9945 more.
  EXPECT_EQ(a.TimeSamples(), (200 * 800) % 30011);
}

TEST(AudioSampleLock, PauseOfAllAudioHoldsEveryPosition) {
  AudioRig rig;
  AudioSource& s = rig.Source("loop", testing::ConstantClip(100000, 1000));
  s.Play();
  rig.runner.Frames(10);
  const int64_t held = s.TimeSamples();
  EXPECT_EQ(held, 8000);
  rig.runner.GetEngine().SetAudioPaused(true);
  rig.renderer.SetCapture(true);
  rig.runner.Frames(30);
  EXPECT_EQ(s.TimeSamples(), held);
  // A pause of all audio is not a pause of the source: it still reports that it plays, unlike
  // after its own Pause.
  EXPECT_TRUE(s.IsPlaying());
  // The sound fades out (without moving the position), then is silent.
  const auto& out = rig.renderer.Captured();
  for (size_t i = static_cast<size_t>(Mixer::kRampFrames + Mixer::kLatencyFrames) * 2;
       i < out.size(); ++i)
    ASSERT_EQ(out[i], 0.0f) << i;
  rig.runner.GetEngine().SetAudioPaused(false);
  rig.runner.Frames(5);
  EXPECT_EQ(s.TimeSamples(), held + 5 * 800);
}

struct StepCase {
  double step;
  int frames;
  int64_t expected;
};

class OfflineRendererSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(OfflineRendererSteps, KeepsTheFractionExact) {
  const StepCase c = GetParam();
  OfflineRenderer renderer(c.step);
  int64_t total = 0;
  // At 1/144 s a frame is 333.33 samples long. Dropping the third each time would give 333 * 1440
  // = 479520, 480 short of the expected total.
  for (int i = 0; i < c.frames; ++i) total += renderer.FramesForFrame(i);
  EXPECT_EQ(total, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, OfflineRendererSteps,
                         ::testing::Values(StepCase{1.0 / 60, 60 * 3600, 48000LL * 3600},
                                           StepCase{1.0 / 144, 144 * 10, 480000},
                                           StepCase{1.0 / 30, 3, 4800},
                                           StepCase{0.0125, 80, 48000}));

}  // namespace
}  // namespace engine
