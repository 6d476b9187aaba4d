/*
 * Measures interleaved audio in two independent ways: loudness and peaks through a libebur128
 * state that lives for one call, and the largest jumps between samples by direct comparison. A
 * figure that cannot be measured keeps its default from the header.
 */
#include "engine/audio/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

LoudnessFigures MeasureLoudness(std::span<const float> samples, int channels, int rate) {
  LoudnessFigures figures;
  // Channels must not be zero. An incomplete last frame is ignored: 5 stereo samples make 2
  // frames.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  if (frames == 0) return figures;
  ebur128_state* state =
      ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned>(rate),
                   EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_SAMPLE_PEAK);
  if (!state) return figures;
  ebur128_add_frames_float(state, samples.data(), frames);
  double lufs = -HUGE_VAL;
  // Silence gives minus infinity, which is filtered out here.
  if (ebur128_loudness_global(state, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
    figures.integratedLufs = lufs;
  double truePeak = 0;
  double samplePeak = 0;
  for (int c = 0; c < channels; ++c) {
    double tp = 0;
    double sp = 0;
    ebur128_true_peak(state, static_cast<unsigned>(c), &tp);
    ebur128_sample_peak(state, static_cast<unsigned>(c), &sp);
    truePeak = std::max(truePeak, tp);
    samplePeak = std::max(samplePeak, sp);
  }
  ebur128_destroy(&state);
  // Peaks are linear, so 0.5 becomes about -6.02 dB; zero has no logarithm and is skipped.
  if (truePeak > 0) figures.truePeakDbtp = 20 * std::log10(truePeak);
  if (samplePeak > 0) figures.samplePeakDbfs = 20 * std::log10(samplePeak);
  return figures;
}

StepFigures MeasureSteps(std::span<const float> samples, int channels) {
  StepFigures figures;
  const auto c = static_cast<size_t>(channels);
  if (samples.size() < 2 * c) return figures;
  for (size_t i = c; i < samples.size(); ++i)
    figures.largestStep = std::max(figures.largestStep, std::abs(samples[i] - samples[i - c]));
  // With 8 stereo samples, 0 is compared with 6 and 1 with 7.
  for (size_t k = 0; k < c; ++k)
    figures.wrapStep =
        std::max(figures.wrapStep, std::abs(samples[k] - samples[samples.size() - c + k]));
  return figures;
}

}  // namespace engine
