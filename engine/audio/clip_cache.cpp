/*
 * Maps path strings to decoded clips; failed loads are not stored, so later calls retry.
 */
#include "engine/audio/clip_cache.h"

namespace engine {

AudioClipPtr ClipCache::Get(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  AudioClipPtr clip = AudioClip::Load(path, rate_);
  if (clip) clips_.emplace(path, clip);
  return clip;
}

}  // namespace engine
