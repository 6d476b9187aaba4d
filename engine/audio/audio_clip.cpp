#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

// Samples go in low byte first, whatever the machine's byte order, then the rate and channel
// count, so equal samples at another rate or channel count are different input. The hash is the
// beat-map cache key: changing what is mixed, or its order, orphans maps kept under the old one.
uint64_t Fnv1a(std::span<const int16_t> samples, int channels, int rate) {
  uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ULL;
  };
  for (int16_t s : samples) {
    auto u = static_cast<uint16_t>(s);
    mix(static_cast<uint8_t>(u & 0xff));
    mix(static_cast<uint8_t>(u >> 8));
  }
  for (int shift = 0; shift < 32; shift += 8) {
    mix(static_cast<uint8_t>((static_cast<uint32_t>(rate) >> shift) & 0xff));
  }
  mix(static_cast<uint8_t>(channels));
  return h;
}

// Clamping first keeps loud input from overflowing 16 bits: 1.0 gives 32767, -1.0 gives -32767,
// and 0.25 (8191.75) rounds to 8192.
int16_t ToPcm16(float v) {
  float clamped = std::clamp(v, -1.0f, 1.0f);
  return static_cast<int16_t>(std::lrintf(clamped * 32767.0f));
}

// Linear interpolation is enough for the rare clip not authored at the mixer's rate.
std::vector<float> Resample(const std::vector<float>& in, int channels, int from, int to) {
  const int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
  // Rounded down; 441 frames taken from 44100 to 48000 Hz give 480.
  const int64_t outFrames = inFrames * to / from;
  std::vector<float> out(static_cast<size_t>(outFrames * channels));
  for (int64_t f = 0; f < outFrames; ++f) {
    double src = static_cast<double>(f) * from / to;
    auto i0 = static_cast<int64_t>(src);
    // The last input frame has no successor, so it is blended with itself instead of reading past
    // the end.
    int64_t i1 = std::min(i0 + 1, inFrames - 1);
    auto t = static_cast<float>(src - static_cast<double>(i0));
    for (int c = 0; c < channels; ++c) {
      float a = in[static_cast<size_t>(i0 * channels + c)];
      float b = in[static_cast<size_t>(i1 * channels + c)];
      out[static_cast<size_t>(f * channels + c)] = a + (b - a) * t;
    }
  }
  return out;
}

// The game's clips are RIFF WAVE, Ogg or FLAC files. libsndfile opens twenty more containers
// (MPEG through libmpg123, sampler, tracker and lab formats), guessing from the first bytes; a
// file that does not start as one of ours is refused before any of their decoders sees it.
bool HasClipSignature(std::string_view head) {
  const bool riff = head.starts_with("RIFF") || head.starts_with("RIFX");
  return (riff && head.size() >= 12 && head.substr(8, 4) == "WAVE") || head.starts_with("OggS") ||
         head.starts_with("fLaC");
}

// Within those containers, the encodings clips use: PCM, float, Vorbis and Opus (FLAC reports
// its PCM width). The others (ADPCM and voice codecs, MPEG inside a WAV) are refused.
bool IsClipFormat(int format) {
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_OGG:
    case SF_FORMAT_FLAC:
      break;
    default:
      return false;
  }
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
      return true;
    default:
      return false;
  }
}

}  // namespace

// frames_ and hash_ read samples_, since the parameter has been moved from by then; this relies on
// samples_ being declared before them. A channel count of 0 would divide by zero, so FromPcm16
// checks it first.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int rate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      rate_(rate),
      frames_(static_cast<int64_t>(samples_.size()) / channels),
      hash_(Fnv1a(samples_, channels, rate)) {}

std::shared_ptr<const AudioClip> AudioClip::FromPcm16(std::string name,
                                                      std::vector<int16_t> samples, int channels,
                                                      int rate) {
  if (channels < 1 || channels > 2 || rate <= 0) {
    Log::Error("[AudioClip] {}: unsupported format ({} channels, {} Hz)", name, channels, rate);
    return nullptr;
  }
  // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, rate);
}

std::shared_ptr<const AudioClip> AudioClip::FromFloat(std::string name,
                                                      std::span<const float> samples, int channels,
                                                      int rate) {
  std::vector<int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), ToPcm16);
  return FromPcm16(std::move(name), std::move(pcm), channels, rate);
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path, int targetRate) {
  // A pipe or device would block or never end: only regular files are looked at.
  const FileRead head = ReadFileStart(path, 12);
  if (!head.Ok()) {
    Log::Error("[AudioClip] {}", head.error);
    return nullptr;
  }
  if (!HasClipSignature(head.bytes)) {
    Log::Error("[AudioClip] {}: not a WAV, Ogg or FLAC file", path);
    return nullptr;
  }
  SF_INFO info{};
  const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info),
                                                         sf_close);
  if (!file) {
    Log::Error("[AudioClip] cannot open {}: {}", path, sf_strerror(nullptr));
    return nullptr;
  }
  if (!IsClipFormat(info.format)) {
    Log::Error("[AudioClip] {}: not a PCM, float, Vorbis or Opus encoding (format {:#x})", path,
               info.format);
    return nullptr;
  }
  // Bounds before allocation: the header's claims decide nothing about memory.
  if (info.channels < 1 || info.channels > 2 || info.frames <= 0 || info.samplerate < kMinRate ||
      info.samplerate > kMaxRate || targetRate < kMinRate || targetRate > kMaxRate) {
    Log::Error("[AudioClip] {}: unsupported format ({} channels, {} frames, {} Hz)", path,
               info.channels, static_cast<long long>(info.frames), info.samplerate);
    return nullptr;
  }
  const sf_count_t maxFrames = sf_count_t{kMaxSeconds} * info.samplerate;
  if (info.frames > maxFrames) {
    Log::Error("[AudioClip] {}: longer than {} seconds", path, kMaxSeconds);
    return nullptr;
  }
  // Read as decoded, not as claimed: memory follows what the decoder really produces, a few
  // thousand frames at a time, so a header promising far more than the file holds (or a file of
  // a few bytes) costs no more than its real content.
  auto readAll = [&](auto& out, auto readFrames) {
    constexpr sf_count_t kChunk = 4096;
    std::remove_reference_t<decltype(out)> chunk(static_cast<size_t>(kChunk * info.channels));
    sf_count_t frames = 0;
    while (frames < maxFrames) {
      const sf_count_t got =
          readFrames(file.get(), chunk.data(), std::min(kChunk, maxFrames - frames));
      if (got <= 0) break;
      out.insert(out.end(), chunk.begin(),
                 chunk.begin() + static_cast<std::ptrdiff_t>(got * info.channels));
      frames += got;
    }
    return frames;
  };
  if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && info.samplerate == targetRate) {
    // Stored as the mixer keeps it: read the integers as they are, with no float round trip.
    std::vector<int16_t> pcm;
    const sf_count_t read = readAll(pcm, sf_readf_short);
    if (read <= 0) {
      Log::Error("[AudioClip] {}: no samples could be decoded", path);
      return nullptr;
    }
    pcm.shrink_to_fit();  // the clip keeps this buffer for as long as it plays
    return FromPcm16(path, std::move(pcm), info.channels, targetRate);
  }
  std::vector<float> samples;
  const sf_count_t read = readAll(samples, sf_readf_float);
  if (read <= 0) {
    Log::Error("[AudioClip] {}: no samples could be decoded", path);
    return nullptr;
  }
  if (info.samplerate != targetRate) {
    samples = Resample(samples, info.channels, info.samplerate, targetRate);
  }
  if (samples.empty()) {  // shorter than one frame at the mixer's rate
    Log::Error("[AudioClip] {}: too short to play", path);
    return nullptr;
  }
  return FromFloat(path, samples, info.channels, targetRate);
}

}  // namespace engine
