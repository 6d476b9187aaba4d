// Every start, stop, pause and resume of sound, measured at the output: no step larger than the
// sound's own, and positions exactly where the commands put them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "audio_test_support.h"
#include "engine/audio/loudness_meter.h"

namespace engine {
namespace {

using testing::AudioRig;

// A second of a 230 Hz cosine at half scale: seamless, and loud at its first frame.
AudioClipPtr Cosine() {
  // 48000 samples hold 230 whole cycles, so the last sample leads back into the first without a
  // jump, and the cosine puts its peak, 0.5, at index 0.
  std::vector<float> s(48000);
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(0.5 * std::cos(2 * std::numbers::pi * 230 * i / 48000.0));
  return AudioClip::FromFloat("cosine", s, 1);
}

// The clip's own largest step, taken from its 16-bit data scaled back to floats. For this cosine
// it is about 0.5 * 2 * pi * 230 / 48000 = 0.015, so the limit of 1.5 times that is near 0.023,
// while a cut at a peak would step by 0.5.
float OwnStep() {
  const AudioClipPtr clip = Cosine();
  std::vector<float> s(clip->Data().size());
  for (size_t i = 0; i < s.size(); ++i) s[i] = clip->Data()[i] / 32768.0f;
  return MeasureSteps(s, 1).largestStep;
}

// act runs with the capture already on and may run frames itself, so what it does along the way is
// measured too.
struct Transition {
  const char* name;
  bool startPlaying;
  std::function<void(AudioRig&, AudioSource&)> act;
};

class AudioTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(AudioTransitions, NoStepLargerThanTheSoundsOwn) {
  const Transition& t = GetParam();
  AudioRig rig;
  AudioSource& s = rig.Source("loop", Cosine());
  if (t.startPlaying) s.Play();
  rig.runner.Frames(7);
  s.SetTimeSamples(s.TimeSamples());  // a no-op jump keeps later steps comparable
  // Capturing from here leaves the first Play out of the measurement; the two frames before act
  // and the four after it put both sides of the change in one capture.
  rig.renderer.SetCapture(true);
  rig.runner.Frames(2);
  t.act(rig, s);
  rig.runner.Frames(4);
  const StepFigures steps = MeasureSteps(rig.renderer.Captured(), 2);
  EXPECT_LE(steps.largestStep, 1.5f * OwnStep()) << t.name;
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AudioTransitions,
    ::testing::Values(
        Transition{"pause of all audio", true,
                   [](AudioRig& r, AudioSource&) { r.runner.GetEngine().SetAudioPaused(true); }},
        Transition{"resume of all audio", true,
                   [](AudioRig& r, AudioSource&) {
                     // The pause falls inside the capture as well, so both directions are
                     // measured; the three frames let it take hold before it is lifted.
                     r.runner.GetEngine().SetAudioPaused(true);
                     r.runner.Frames(3);
                     r.runner.GetEngine().SetAudioPaused(false);
                   }},
        Transition{"restart of a playing loop", true,
                   [](AudioRig&, AudioSource& s) {
                     // No frame runs between the two calls, so the jump from wherever the loop was
                     // to its loud first sample has to be smoothed over.
                     s.Stop();
                     s.Play();
                   }},
        Transition{"pause", true, [](AudioRig&, AudioSource& s) { s.Pause(); }},
        Transition{"unpause", true,
                   [](AudioRig& r, AudioSource& s) {
                     s.Pause();
                     r.runner.Frames(3);
                     s.UnPause();
                   }},
        Transition{"stop", true, [](AudioRig&, AudioSource& s) { s.Stop(); }},
        Transition{"start on a loud frame", false, [](AudioRig&, AudioSource& s) { s.Play(); }},
        Transition{"restart muted and unmuted in one frame", true,
                   [](AudioRig&, AudioSource& s) {
                     s.SetMute(true);
                     s.Stop();
                     s.Play();
                     s.SetMute(false);
                   }}),
    [](const auto& info) { return std::string(1, static_cast<char>('a' + info.index)); });

struct AppEvent {
  const char* name;
  bool pause;    // the application is paused (minimised)
  bool unfocus;  // the window loses the keyboard
  // Expected of both output and position: exact silence and a play position that stands still.
  bool silent;
};

class AudioApplicationEvents : public ::testing::TestWithParam<AppEvent> {};

TEST_P(AudioApplicationEvents, OnlyAnApplicationPauseHoldsTheSound) {
  const AppEvent& e = GetParam();
  AudioRig rig;
  AudioSource& s = rig.Source("loop", Cosine());
  s.Play();
  rig.runner.Frames(10);
  if (e.pause) rig.runner.Pause(true);
  if (e.unfocus) rig.runner.Focus(false);
  rig.runner.Frames(2);  // delivered, then the fade-out
  const int64_t held = s.TimeSamples();
  rig.renderer.SetCapture(true);
  rig.runner.Frames(20);
  float peak = 0;
  for (float v : rig.renderer.Captured()) peak = std::max(peak, std::abs(v));
  EXPECT_EQ(peak == 0.0f, e.silent) << e.name;
  // 20 frames of 800 samples are 16000, and 25 by the last check 20000, both short of the
  // 48000-sample loop, so a playing source cannot come round to the held position by chance.
  EXPECT_EQ(s.TimeSamples() == held, e.silent) << e.name;
  if (e.pause) rig.runner.Pause(false);
  if (e.unfocus) rig.runner.Focus(true);
  rig.runner.Frames(5);
  EXPECT_NE(s.TimeSamples(), held) << e.name << ": plays again on return";
}

INSTANTIATE_TEST_SUITE_P(Events, AudioApplicationEvents,
                         ::testing::Values(AppEvent{"minimised", true, true, true},
                                           AppEvent{"paused alone", true, false, true},
                                           AppEvent{"focus lost", false, true, false}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so a case
                           // goes by its index (0 is a, 1 is b) and its readable name is printed
                           // on failure.
                           return std::string(1, static_cast<char>('a' + info.index));
                         });

}  // namespace
}  // namespace engine
