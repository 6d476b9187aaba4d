// The character catalog: every character in the order the bar shows them. Loaded once from
// content/characters.json (CharacterCatalogLoader) and then only read, on the main thread.
#pragma once

#include <string_view>
#include <vector>

#include "game/stage/character_so.h"

class CharacterDataSO {
 public:
  std::vector<CharacterSO> Characters;

  // The first entry whose ID equals `id` (ordinal comparison), or nullptr.
  [[nodiscard]] const CharacterSO* Find(std::string_view id) const;
};
