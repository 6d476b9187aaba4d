// The music and effect tables of content/audio.json: which clip plays for each `Music` and
// `Sound` key. Loaded once on the main thread; the audio managers build their maps from it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/content/asset_ref.h"

struct AudioTables {
  struct MusicTable {
    std::string music;  // "Main"
    AudioClipRef clip;
  };
  struct SoundTable {
    std::string sound;  // "CharacterDrop"
    AudioClipRef clip;
  };
  std::vector<MusicTable> musics;
  std::vector<SoundTable> sounds;
};

class AudioTablesLoader {
 public:
  [[nodiscard]] static AudioTables Load(const std::filesystem::path& file,
                                        const std::filesystem::path& mediaDir);
};
