// Keys of the sound effects, and one row of the effect table set in the scene.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/audio_clip.h"

enum class Sound : int32_t { None = 0, CharacterDrop = 1 };

[[nodiscard]] constexpr std::string_view ToString(Sound sound) {
  switch (sound) {
    case Sound::None:
      return "None";
    case Sound::CharacterDrop:
      return "CharacterDrop";
  }
  return "None";
}

struct SoundTable {
  Sound sound = Sound::None;
  engine::AudioClipPtr clip;
};
