#include "engine/audio/mix_kernels.h"

namespace engine::mix {

void AddStereo(float* __restrict out, const int16_t* __restrict in, int64_t frames, float gain) {
  const int64_t n = frames * 2;
  for (int64_t i = 0; i < n; ++i) out[i] += static_cast<float>(in[i]) * gain;
}

void AddMono(float* __restrict out, const int16_t* __restrict in, int64_t frames, float gain) {
  for (int64_t i = 0; i < frames; ++i) {
    float v = static_cast<float>(in[i]) * gain;
    out[2 * i] += v;
    out[2 * i + 1] += v;
  }
}

float AddStereoRamp(float* __restrict out, const int16_t* __restrict in, int64_t frames, float gain,
                    float step) {
  for (int64_t i = 0; i < frames; ++i) {
    gain += step;
    out[2 * i] += static_cast<float>(in[2 * i]) * gain;
    out[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * gain;
  }
  return gain;
}

float AddMonoRamp(float* __restrict out, const int16_t* __restrict in, int64_t frames, float gain,
                  float step) {
  for (int64_t i = 0; i < frames; ++i) {
    gain += step;
    float v = static_cast<float>(in[i]) * gain;
    out[2 * i] += v;
    out[2 * i + 1] += v;
  }
  return gain;
}

}  // namespace engine::mix
