// The mixer's inner loops: add 16-bit source samples, scaled per output side, into float
// buffers. Audio thread; no allocation. Built with full vectorisation (see engine/CMakeLists).
// `left` and `right` are a voice's gain on each side (its level times its pan).
#pragma once

#include <array>
#include <cstdint>

namespace engine::mix {

// Up to kMonoPass mono sources (the common case: every loop of the game is mono) into
// interleaved stereo output in one pass: each output frame is read and written once for all of
// them. Each side is summed in the order of the sources, starting from the output's own value
// (from 0 with `overwrite`, the output's old value unread), so the result is bit for bit that of
// adding the sources one by one.
inline constexpr int kMonoPass = 8;
void AddMono(float* out, const int16_t* const* in, const float* left, const float* right, int count,
             int64_t frames, bool overwrite);
// The same for interleaved stereo sources: out[2i] gets in_L * left, out[2i+1] in_R * right.
void AddStereo(float* out, const int16_t* const* in, const float* left, const float* right,
               int count, int64_t frames, bool overwrite);

// A gain that moves by `step` per frame (times the fixed pan gains on each side), into
// interleaved output; answers the gain after the last frame.
float AddStereoRamp(float* out, const int16_t* in, int64_t frames, float gain, float step,
                    float left, float right);
float AddMonoRamp(float* out, const int16_t* in, int64_t frames, float gain, float step, float left,
                  float right);

// The largest |sample| of `count` floats.
float AbsMax(const float* samples, int64_t count);
// The largest |sample| of each group of `frames` interleaved stereo frames: the first group
// holds `first` frames (1 to kPeakGroup), each other kPeakGroup (the last maybe fewer). Answers
// the number of groups.
inline constexpr int kPeakGroup = 16;
int64_t GroupAbsMax(float* peaks, const float* samples, int64_t frames, int64_t first);

// The interpolator of the master bus's true-peak detector, 12 taps at the quarter points between
// two frames, split by its symmetry: the half point's taps are symmetric, and the quarter and
// three-quarter points mirror each other, so of their taps only the symmetric (`even`) and the
// antisymmetric (`odd`) halves are kept. Tap i of 0..5 weighs frames i and 11 - i of a window.
struct HalfTaps {
  std::array<float, 6> half, even, odd;
};
// For each frame q of [0, frames) of interleaved stereo `x`, on either channel: the largest of
// the frame q + 6 itself and of the three points interpolated between frames q + 5 and q + 6
// (which reads frames q to q + 11), into peaks[2q] (left) and peaks[2q + 1] (right).
void InterpolatedPeaks(float* peaks, const float* x, int64_t frames, const HalfTaps& taps);

}  // namespace engine::mix
