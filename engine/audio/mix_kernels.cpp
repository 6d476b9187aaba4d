#include "engine/audio/mix_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine::mix {

// Each loop is built for AVX2 and for plain x86-64; the loader picks the one the CPU runs.
// Not under the sanitizers: the loader runs the picker before their runtime is up.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define LOOPSTAGE_MIX_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define LOOPSTAGE_MIX_CLONES
#endif

// N sources of kChannels (1 or 2), each side summed in their order from the output's value, in
// registers.
template <int N, int kChannels, bool kOverwrite>
[[gnu::always_inline]] inline void Voices(float* __restrict out, const int16_t* const* in,
                                          const float* left, const float* right, int64_t frames) {
  std::array<const int16_t*, N> src;
  std::array<float, N> l;
  std::array<float, N> r;
  for (int v = 0; v < N; ++v) {
    src[v] = in[v];
    l[v] = left[v];
    r[v] = right[v];
  }
  for (int64_t i = 0; i < frames; ++i) {
    float a = kOverwrite ? 0.0f : out[2 * i];
    float b = kOverwrite ? 0.0f : out[2 * i + 1];
    for (int v = 0; v < N; ++v) {
      const auto x = static_cast<float>(src[v][kChannels * i]);
      const float y = kChannels == 2 ? static_cast<float>(src[v][kChannels * i + 1]) : x;
      a += x * l[v];
      b += y * r[v];
    }
    out[2 * i] = a;
    out[2 * i + 1] = b;
  }
}

template <int kChannels, bool kOverwrite>
[[gnu::always_inline]] inline void Pass(float* out, const int16_t* const* in, const float* left,
                                        const float* right, int count, int64_t frames) {
  static_assert(kMonoPass == 8);
  switch (count) {
    case 1:
      return Voices<1, kChannels, kOverwrite>(out, in, left, right, frames);
    case 2:
      return Voices<2, kChannels, kOverwrite>(out, in, left, right, frames);
    case 3:
      return Voices<3, kChannels, kOverwrite>(out, in, left, right, frames);
    case 4:
      return Voices<4, kChannels, kOverwrite>(out, in, left, right, frames);
    case 5:
      return Voices<5, kChannels, kOverwrite>(out, in, left, right, frames);
    case 6:
      return Voices<6, kChannels, kOverwrite>(out, in, left, right, frames);
    case 7:
      return Voices<7, kChannels, kOverwrite>(out, in, left, right, frames);
    case 8:
      return Voices<8, kChannels, kOverwrite>(out, in, left, right, frames);
    default:
      return;
  }
}

LOOPSTAGE_MIX_CLONES void AddMono(float* out, const int16_t* const* in, const float* left,
                                  const float* right, int count, int64_t frames, bool overwrite) {
  if (overwrite)
    Pass<1, true>(out, in, left, right, count, frames);
  else
    Pass<1, false>(out, in, left, right, count, frames);
}

LOOPSTAGE_MIX_CLONES void AddStereo(float* out, const int16_t* const* in, const float* left,
                                    const float* right, int count, int64_t frames, bool overwrite) {
  if (overwrite)
    Pass<2, true>(out, in, left, right, count, frames);
  else
    Pass<2, false>(out, in, left, right, count, frames);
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

// Without its sign bit a float orders as its bits do, as an unsigned integer: an integer
// maximum the compiler runs eight at a time (a float one it may not reorder).
[[gnu::always_inline]] inline uint32_t AbsMaxBits(const float* __restrict samples, int64_t count) {
  uint32_t largest = 0;
  for (int64_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, samples + i, sizeof bits);
    bits &= 0x7fffffffu;
    largest = bits > largest ? bits : largest;
  }
  return largest;
}

[[gnu::always_inline]] inline float FromBits(uint32_t bits) {
  float result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

LOOPSTAGE_MIX_CLONES float AbsMax(const float* __restrict samples, int64_t count) {
  return FromBits(AbsMaxBits(samples, count));
}

LOOPSTAGE_MIX_CLONES int64_t GroupAbsMax(float* __restrict peaks, const float* __restrict samples,
                                         int64_t frames, int64_t first) {
  int64_t groups = 0;
  for (int64_t at = 0; at < frames; ++groups) {
    const int64_t n = std::min<int64_t>(groups == 0 ? first : kPeakGroup, frames - at);
    // A whole group is a loop of known length, unrolled.
    peaks[groups] = FromBits(n == kPeakGroup ? AbsMaxBits(samples + 2 * at, int64_t{2} * kPeakGroup)
                                             : AbsMaxBits(samples + 2 * at, 2 * n));
    at += n;
  }
  return groups;
}

LOOPSTAGE_MIX_CLONES void InterpolatedPeaks(float* __restrict peaks, const float* __restrict x,
                                            int64_t frames, const HalfTaps& taps) {
  std::array<float, 6> half;
  std::array<float, 6> even;
  std::array<float, 6> odd;
  for (int i = 0; i < 6; ++i) {
    half[i] = taps.half[i];
    even[i] = taps.even[i];
    odd[i] = taps.odd[i];
  }
  // Both channels at once: sample j's window is every other sample from j on.
  for (int64_t j = 0; j < 2 * frames; ++j) {
    const float* w = x + j;
    float m = 0;
    float e = 0;
    float o = 0;
    for (std::size_t i = 0; i < 6; ++i) {
      const float sum = w[2 * i] + w[2 * (11 - i)];
      const float difference = w[2 * i] - w[2 * (11 - i)];
      m += half[i] * sum;
      e += even[i] * sum;
      o += odd[i] * difference;
    }
    // The quarter and three-quarter points are e + o and e - o: the larger is |e| + |o|.
    const float quarter = std::abs(e) + std::abs(o);
    const float own = std::abs(w[12]);
    const float mid = std::abs(m);
    const float a = own > mid ? own : mid;
    peaks[j] = a > quarter ? a : quarter;
  }
}

}  // namespace engine::mix
