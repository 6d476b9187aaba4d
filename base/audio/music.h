// Keys of the background music, and one row of the music table set in the scene.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/audio/audio_clip.h"

enum class Music : int32_t { None = 0, Main = 1 };

[[nodiscard]] constexpr std::string_view ToString(Music music) {
  switch (music) {
    case Music::None:
      return "None";
    case Music::Main:
      return "Main";
  }
  return "None";
}

struct MusicTable {
  Music music = Music::None;
  engine::AudioClipPtr clip;
};
