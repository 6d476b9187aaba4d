// The mixer's inner loops: add 16-bit source samples, scaled per output side, into float
// buffers. Audio thread; no allocation. Built with full vectorisation (see engine/CMakeLists).
// `left` and `right` are a voice's gain on each side (its level times its pan).
#pragma once

#include <cstdint>

namespace engine::mix {

// Interleaved stereo output: out[2i] += in_L * left, out[2i+1] += in_R * right.
void AddStereo(float* out, const int16_t* in, int64_t frames, float left, float right);
// Four stereo sources at once: the output block is read and written once for all four.
void AddStereo4(float* out, const int16_t* const in[4], const float left[4], const float right[4],
                int64_t frames);

// Mono sources into two planar buffers, four at a time (the common case: every loop is mono).
void AddMonoPlanar4(float* outLeft, float* outRight, const int16_t* const in[4],
                    const float left[4], const float right[4], int64_t frames);
void AddMonoPlanar(float* outLeft, float* outRight, const int16_t* in, int64_t frames, float left,
                   float right);
// Folds the planar buffers into interleaved stereo output.
void AddPlanar(float* out, const float* left, const float* right, int64_t frames);

// A gain that moves by `step` per frame (times the fixed pan gains on each side), into
// interleaved output; answers the gain after the last frame.
float AddStereoRamp(float* out, const int16_t* in, int64_t frames, float gain, float step,
                    float left, float right);
float AddMonoRamp(float* out, const int16_t* in, int64_t frames, float gain, float step, float left,
                  float right);

}  // namespace engine::mix
