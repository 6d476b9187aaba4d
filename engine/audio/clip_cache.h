// The clip cache: each file is decoded once and shared by every player that asks for it.
// Owned by the audio system; main thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/audio/audio_clip.h"

namespace engine {

class ClipCache {
 public:
  explicit ClipCache(int rate = 48000) : rate_(rate) {}

  // The decoded clip of `path`, decoding it on first use; nullptr (and one error line per
  // call) when the file cannot be decoded.
  [[nodiscard]] AudioClipPtr Get(const std::string& path);
  [[nodiscard]] size_t Size() const { return clips_.size(); }
  // Forgets every clip; players keep the ones they hold.
  void Clear() { clips_.clear(); }

 private:
  int rate_;
  std::unordered_map<std::string, AudioClipPtr> clips_;
};

}  // namespace engine
