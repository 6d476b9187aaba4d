// Writes a loop as a 16-bit mono WAV with libsndfile; no metadata chunks, so equal samples give
// equal bytes.
#pragma once

#include <filesystem>

#include "synth.h"

namespace contentgen {

void WriteWav(const LoopBuffer& buffer, int sampleRate, const std::filesystem::path& file);

}  // namespace contentgen
