// Loudness and peak figures of a stretch of audio (EBU R128 / ITU BS.1770 through libebur128):
// integrated loudness, true peak (oversampled) and sample peak. Used off the audio thread by the
// content generator, the sound report and the tests. Any thread; no state between calls.
#pragma once

#include <span>

namespace engine {

struct LoudnessFigures {
  double integratedLufs = -70;  // -70 or lower: silence
  double truePeakDbtp = -200;
  double samplePeakDbfs = -200;
};

// `samples` interleaved, `channels` 1 or 2.
[[nodiscard]] LoudnessFigures MeasureLoudness(std::span<const float> samples, int channels,
                                              int rate);

// The largest difference between neighbouring samples of one channel, and the one between the
// last frame and the first (the step a loop makes at its wrap).
struct StepFigures {
  float largestStep = 0;
  float wrapStep = 0;
};
[[nodiscard]] StepFigures MeasureSteps(std::span<const float> samples, int channels);

}  // namespace engine
