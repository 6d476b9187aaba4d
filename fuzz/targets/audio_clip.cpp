// A sound file of any bytes through AudioClip::Load: the container and encoding checks,
// libsndfile's decoding, the bounds on rate, channels and length, and the resampling to the
// mixer's rate. The first byte picks the target rate. Whatever the bytes, the answer is no clip
// or one from a WAV, Ogg or FLAC file within the bounds.
#include <array>

#include "engine/audio/audio_clip.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  std::string_view input = fuzz::Text(data, size);
  if (input.empty()) return 0;
  static constexpr std::array<int, 5> kRates = {48000, 44100, 22050, 8000, 96000};
  const int rate = kRates[static_cast<unsigned char>(input.front()) % kRates.size()];
  input.remove_prefix(1);
  const auto file = fuzz::Scratch::Write("clip.wav", input);
  const auto clip = engine::AudioClip::Load(file.string(), rate);
  if (!clip) return 0;
  const std::string_view magic = input.substr(0, 4);
  fuzz::Check(magic == "RIFF" || magic == "RIFX" || magic == "OggS" || magic == "fLaC",
              "only WAV, Ogg and FLAC files decode");
  fuzz::Check(clip->Channels() == 1 || clip->Channels() == 2, "one or two channels");
  fuzz::Check(clip->Frequency() == rate, "resampled to the asked rate");
  fuzz::Check(clip->Samples() > 0, "a clip has frames");
  // The source is at least 8 kHz and at most kMaxSeconds long: resampling can stretch it no
  // further than that.
  const long long maxFrames = static_cast<long long>(engine::AudioClip::kMaxSeconds) * rate + rate;
  fuzz::Check(clip->Samples() <= maxFrames, "no longer than the bound");
  fuzz::Check(clip->Data().size() == static_cast<std::size_t>(clip->Samples()) *
                                         static_cast<std::size_t>(clip->Channels()),
              "samples match frames");
  return 0;
}
