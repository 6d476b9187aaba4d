/*
 * Passes set references to the cache; unset ones never reach it.
 */
#include "game/content/content_clips.h"

engine::AudioClipPtr BindClip(engine::ClipCache& cache, const AudioClipRef& clip) {
  if (!clip.IsSet()) return nullptr;
  return cache.Get(clip.path);
}
