// Loads the character catalog (content/characters.json) into a CharacterDataSO and checks the
// catalog's rules; bad data throws a ContentError naming the file and the field. Called once at
// start-up on the main thread.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string_view>

#include "game/content/game_style.h"
#include "game/stage/character_data_so.h"

struct CatalogRules {
  std::size_t minimumCharacters = 20;
  std::size_t minimumPerRole = 5;
  std::size_t minimumAds = 4;
};

class CharacterCatalogLoader {
 public:
  // Media paths in the file are relative to `mediaDir` (the generated content folder).
  // `offeredThemes` are the themes the home screen offers: ItalianBrainrot, Kpop and
  // PoppyPlaytime need four icons per character.
  [[nodiscard]] static CharacterDataSO Load(const std::filesystem::path& file,
                                            const std::filesystem::path& mediaDir,
                                            std::span<const GameStyle> offeredThemes,
                                            const CatalogRules& rules = {});
};

// The roles the catalog is grouped in, in bar order.
inline constexpr std::array<std::string_view, 4> kCharacterRoles = {"beats", "effects", "melodies",
                                                                    "voices"};
