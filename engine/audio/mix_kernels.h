// The mixer's inner loops: add 16-bit source samples, scaled, into an interleaved stereo float
// buffer. Audio thread; no allocation. Built with full vectorisation (see engine/CMakeLists).
#pragma once

#include <cstdint>

namespace engine::mix {

// out[2i], out[2i+1] += in * gain for `frames` frames.
void AddStereo(float* out, const int16_t* in, int64_t frames, float gain);
void AddMono(float* out, const int16_t* in, int64_t frames, float gain);
// Four stereo sources at once: the output block is read and written once for all four.
void AddStereo4(float* out, const int16_t* const in[4], const float gain[4], int64_t frames);
// The same with a gain that moves by `step` per frame; answers the gain after the last frame.
float AddStereoRamp(float* out, const int16_t* in, int64_t frames, float gain, float step);
float AddMonoRamp(float* out, const int16_t* in, int64_t frames, float gain, float step);

}  // namespace engine::mix
