// Binds the catalog's and tables' clip references to decoded clips through the audio engine's
// clip cache (each file decoded once, shared by every player). Main thread, like the cache.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_cache.h"
#include "game/content/asset_ref.h"

// The decoded clip of `clip`; nullptr for an unset reference (without a log line: the loop
// builder reports a missing normal clip itself) and for a file that does not decode (the cache
// logs that one).
[[nodiscard]] engine::AudioClipPtr BindClip(engine::ClipCache& cache, const AudioClipRef& clip);
