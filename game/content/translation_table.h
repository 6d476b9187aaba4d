// The translation table of content/translations.json: every fixed UI text in the six languages,
// and the offered languages with their flags. Loaded once on the main thread.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/asset_ref.h"

struct TranslationRow {
  int ID = 0;
  std::string defaultText;
  struct Lanaguage {
    std::string English, China, France, Japan, Portuguese, Spanish;
  } Lanaguage;
};

struct LanguageEntry {
  std::string ID;
  std::string Name;  // one of kLanguageNames
  PictureRef Flag;
};

struct TranslationTable {
  std::vector<TranslationRow> translates;
  std::vector<LanguageEntry> Languages;
};

inline constexpr std::array<std::string_view, 6> kLanguageNames = {
    "English", "China", "France", "Japan", "Portuguese", "Spanish"};

class TranslationTableLoader {
 public:
  // Every row carries all six languages; the language list names each language once.
  [[nodiscard]] static TranslationTable Load(const std::filesystem::path& file,
                                             const std::filesystem::path& mediaDir);
};
