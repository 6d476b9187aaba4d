// The floor of the mixer benchmark: the plainest loop that sums the audible voices' 16-bit
// samples into a float block, with nothing else (no commands, ramps or muted voices).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bench {

struct BareLoop {
  const int16_t* data;  // interleaved stereo, or mono for BareMixMono
  int64_t length;       // frames
  int64_t position;
};

void BareMix(float* out, int64_t frames, std::span<BareLoop> loops, float gain);
// The same over mono loops: each sample goes to both channels of the stereo block.
void BareMixMono(float* out, int64_t frames, std::span<BareLoop> loops, float gain);

}  // namespace bench
