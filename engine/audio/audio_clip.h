// A decoded sound clip: interleaved 16-bit samples (mono or stereo) at the mixer's rate,
// immutable once built and shared (std::shared_ptr<const AudioClip>) by every player that uses
// it. Built on the main thread (file decoding through libsndfile); read by the audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  // Files outside these bounds are refused before anything is allocated for them.
  static constexpr int kMinRate = 8000;
  static constexpr int kMaxRate = 192000;
  static constexpr int kMaxSeconds = 180;  // far above any loop or effect

  // Decodes a WAV, Ogg or FLAC file; resampled to `targetRate` when the file's rate differs.
  // A missing or undecodable file, one in another container, or one beyond the bounds below,
  // logs an error naming the file and answers nullptr.
  [[nodiscard]] static std::shared_ptr<const AudioClip> Load(const std::string& path,
                                                             int targetRate = 48000);
  // A clip from float samples in [-1, 1] (interleaved, `channels` 1 or 2): generated content
  // and tests.
  [[nodiscard]] static std::shared_ptr<const AudioClip> FromFloat(std::string name,
                                                                  std::span<const float> samples,
                                                                  int channels, int rate = 48000);
  [[nodiscard]] static std::shared_ptr<const AudioClip> FromPcm16(std::string name,
                                                                  std::vector<int16_t> samples,
                                                                  int channels, int rate = 48000);

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] int Channels() const { return channels_; }
  [[nodiscard]] int Frequency() const { return rate_; }
  // Length in sample frames (one frame = one sample per channel).
  [[nodiscard]] int64_t Samples() const { return frames_; }
  [[nodiscard]] double Length() const { return static_cast<double>(frames_) / rate_; }
  [[nodiscard]] std::span<const int16_t> Data() const { return samples_; }
  // A 64-bit FNV-1a hash of the samples, rate and channel count (the beat-map cache key).
  [[nodiscard]] uint64_t ContentHash() const { return hash_; }

  AudioClip(std::string name, std::vector<int16_t> samples, int channels, int rate);

 private:
  std::string name_;
  std::vector<int16_t> samples_;
  int channels_;
  int rate_;
  int64_t frames_;
  uint64_t hash_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
