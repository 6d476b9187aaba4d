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
                                    int64_t frames, float left, float right) {
  for (int64_t i = 0; i < frames; ++i) {
    out[2 * i] += static_cast<float>(in[2 * i]) * left;
    out[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * right;
  }
}

LOOPSTAGE_MIX_CLONES void AddStereo4(float* __restrict out, const int16_t* const in[4],
                                     const float left[4], const float right[4], int64_t frames) {
  const int16_t* __restrict a = in[0];
  const int16_t* __restrict b = in[1];
  const int16_t* __restrict c = in[2];
  const int16_t* __restrict d = in[3];
  const float la = left[0], lb = left[1], lc = left[2], ld = left[3];
  const float ra = right[0], rb = right[1], rc = right[2], rd = right[3];
  for (int64_t i = 0; i < frames; ++i) {
    const int64_t l = 2 * i, r = 2 * i + 1;
    out[l] += static_cast<float>(a[l]) * la + static_cast<float>(b[l]) * lb +
              static_cast<float>(c[l]) * lc + static_cast<float>(d[l]) * ld;
    out[r] += static_cast<float>(a[r]) * ra + static_cast<float>(b[r]) * rb +
              static_cast<float>(c[r]) * rc + static_cast<float>(d[r]) * rd;
  }
}

LOOPSTAGE_MIX_CLONES void AddMonoPlanar4(float* __restrict outLeft, float* __restrict outRight,
                                         const int16_t* const in[4], const float left[4],
                                         const float right[4], int64_t frames) {
  const int16_t* __restrict a = in[0];
  const int16_t* __restrict b = in[1];
  const int16_t* __restrict c = in[2];
  const int16_t* __restrict d = in[3];
  const float la = left[0], lb = left[1], lc = left[2], ld = left[3];
  const float ra = right[0], rb = right[1], rc = right[2], rd = right[3];
  for (int64_t i = 0; i < frames; ++i) {
    const float fa = static_cast<float>(a[i]), fb = static_cast<float>(b[i]);
    const float fc = static_cast<float>(c[i]), fd = static_cast<float>(d[i]);
    outLeft[i] += fa * la + fb * lb + fc * lc + fd * ld;
    outRight[i] += fa * ra + fb * rb + fc * rc + fd * rd;
  }
}

LOOPSTAGE_MIX_CLONES void AddMonoPlanar(float* __restrict outLeft, float* __restrict outRight,
                                        const int16_t* __restrict in, int64_t frames, float left,
                                        float right) {
  for (int64_t i = 0; i < frames; ++i) {
    const float v = static_cast<float>(in[i]);
    outLeft[i] += v * left;
    outRight[i] += v * right;
  }
}

LOOPSTAGE_MIX_CLONES void AddPlanar(float* __restrict out, const float* __restrict left,
                                    const float* __restrict right, int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) {
    out[2 * i] += left[i];
    out[2 * i + 1] += right[i];
  }
}

LOOPSTAGE_MIX_CLONES float AddStereoRamp(float* __restrict out, const int16_t* __restrict in,
                                         int64_t frames, float gain, float step, float left,
                                         float right) {
  for (int64_t i = 0; i < frames; ++i) {
    gain += step;
    out[2 * i] += static_cast<float>(in[2 * i]) * gain * left;
    out[2 * i + 1] += static_cast<float>(in[2 * i + 1]) * gain * right;
  }
  return gain;
}

LOOPSTAGE_MIX_CLONES float AddMonoRamp(float* __restrict out, const int16_t* __restrict in,
                                       int64_t frames, float gain, float step, float left,
                                       float right) {
  for (int64_t i = 0; i < frames; ++i) {
    gain += step;
    const float v = static_cast<float>(in[i]) * gain;
    out[2 * i] += v * left;
    out[2 * i + 1] += v * right;
  }
  return gain;
}

}  // namespace engine::mix
