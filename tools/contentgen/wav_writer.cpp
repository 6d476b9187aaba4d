/*
 * Rounds a loop's samples to 16-bit integers and writes them as one channel, throwing when the
 * file cannot be opened or written in full.
 */
#include "wav_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentgen {

void WriteWav(const LoopBuffer& buffer, int sampleRate, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sound)
    throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
  // Our own rounding, so the bytes never depend on the library's float conversion or dither.
  std::vector<short> pcm(buffer.Frames());
  const auto& samples = buffer.Samples();
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    // Clamping comes first because a sample of 1.2 would give 39320, too large for a short. Full
    // scale is symmetric: -1.0 becomes -32767.
    const double v = std::clamp(static_cast<double>(samples[i]), -1.0, 1.0);
    pcm[i] = static_cast<short>(std::lround(v * 32767.0));
  }
  const auto written = sf_writef_short(sound, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  // Closed before the check, so a short write still releases the handle.
  const int closed = sf_close(sound);
  if (written != static_cast<sf_count_t>(pcm.size()) || closed != 0) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace contentgen
