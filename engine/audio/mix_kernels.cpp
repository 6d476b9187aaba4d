/*
 * Adds scaled 16-bit samples onto whatever the output already holds, so sources are layered by
 * calling these loops in turn on one buffer. Samples are not divided by 32768 here; that factor
 * has to be part of the gain: 16384 at gain 1/32768 adds 0.5. Output and input must not overlap,
 * as __restrict promises the compiler.
 */
#include "engine/audio/mix_kernels.h"

namespace engine::mix {

// Each loop is built for AVX2 and for plain x86-64; the loader picks the one the CPU runs.
// Not under the sanitizers: the loader runs the picker before their runtime is up.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define LOOPSTAGE_MIX_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define LOOPSTAGE_MIX_CLONES
#endif

LOOPSTAGE_MIX_CLONES void AddStereo(float* __restrict out, const int16_t* __restrict in,
                                    int64_t frames, float gain) {
  // Left and right share one gain, so 256 frames are simply 512 samples in a row.
  const int64_t n = frames * 2;
  for (int64_t i = 0; i < n; ++i) out[i] += static_cast<float>(in[i]) * gain;
}

LOOPSTAGE_MIX_CLONES void AddStereo4(float* __restrict out, const int16_t* const in[4],
                                     const float gain[4], int64_t frames) {
  // Local copies spare the loop from rereading the arrays after each write to out.
  const int16_t* __restrict a = in[0];
  const int16_t* __restrict b = in[1];
  const int16_t* __restrict c = in[2];
  const int16_t* __restrict d = in[3];
  const float ga = gain[0], gb = gain[1], gc = gain[2], gd = gain[3];
  const int64_t n = frames * 2;
  for (int64_t i = 0; i < n; ++i) {
    out[i] += static_cast<float>(a[i]) * ga + static_cast<float>(b[i]) * gb +
              static_cast<float>(c[i]) * gc + static_cast<float>(d[i]) * gd;
  }
}

LOOPSTAGE_MIX_CLONES void AddMono(float* __restrict out, const int16_t* __restrict in,
                                  int64_t frames, float gain) {
  for (int64_t i = 0; i < frames; ++i) {
    float v = static_cast<float>(in[i]) * gain;
    out[2 * i] += v;
    out[2 * i + 1] += v;
  }
}

LOOPSTAGE_MIX_CLONES float AddStereoRamp(float* __restrict out, const int16_t* __restrict in,
                                         int64_t frames, float gain, float step) {
  for (int64_t i = 0; i < frames; ++i) {
    // Stepped before use: gain 0 and step 0.25 over 4 frames apply 0.25, 0.5, 0.75 and 1.0, and
    // 1.0 is returned for the next block to continue from.
    gain += step;
    out[2 * i] += static_cast<float>(in[2 * i]) * gain;
    out[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * gain;
  }
  return gain;
}

LOOPSTAGE_MIX_CLONES float AddMonoRamp(float* __restrict out, const int16_t* __restrict in,
                                       int64_t frames, float gain, float step) {
  for (int64_t i = 0; i < frames; ++i) {
    gain += step;
    float v = static_cast<float>(in[i]) * gain;
    out[2 * i] += v;
    out[2 * i + 1] += v;
  }
  return gain;
}

}  // namespace engine::mix
