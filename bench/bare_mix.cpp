/*
 * Adds looped 16-bit voices into one float stereo block. Both public functions call the same
 * template, whose channel count is fixed at compile time, so the sample loops carry no channel
 * test. Each BareLoop keeps its own position, which is moved on here, so the next call continues
 * where this block ended.
 */
#include "bare_mix.h"

#include <algorithm>
#include <cstring>

namespace bench {

// Built the same way as the mixer's own loops (AVX2 where the CPU has it).
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define LOOPSTAGE_BARE_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define LOOPSTAGE_BARE_CLONES
#endif

// Sums loops of `kChannels` (1 or 2) channels into the stereo block.
template <int kChannels>
[[gnu::always_inline]] inline void Sum(float* __restrict out, int64_t frames,
                                       std::span<BareLoop> loops, float gain) {
  std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(float));
  for (BareLoop& loop : loops) {
    int64_t done = 0;
    while (done < frames) {
      // A run stops at the block's end or the loop's end: length 100, position 90 and 32 frames
      // give 10 frames, then 22 from position 0. Length must be positive.
      int64_t n = std::min(frames - done, loop.length - loop.position);
      const int16_t* __restrict in = loop.data + loop.position * kChannels;
      float* __restrict dst = out + done * 2;
      if constexpr (kChannels == 2) {
        for (int64_t i = 0; i < n * 2; ++i) dst[i] += static_cast<float>(in[i]) * gain;
      } else {
        for (int64_t i = 0; i < n; ++i) {
          const float sample = static_cast<float>(in[i]) * gain;
          dst[2 * i] += sample;
          dst[2 * i + 1] += sample;
        }
      }
      done += n;
      loop.position = (loop.position + n) % loop.length;
    }
  }
}

LOOPSTAGE_BARE_CLONES
void BareMix(float* out, int64_t frames, std::span<BareLoop> loops, float gain) {
  Sum<2>(out, frames, loops, gain);
}

LOOPSTAGE_BARE_CLONES
void BareMixMono(float* out, int64_t frames, std::span<BareLoop> loops, float gain) {
  Sum<1>(out, frames, loops, gain);
}

}  // namespace bench
