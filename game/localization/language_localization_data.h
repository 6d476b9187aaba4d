// Looks translated texts up in the translation table, by row number or by the text as written
// in the scene, for the player's language, and caches every row it has found under its default
// text. Scene singleton; main thread only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "base/pattern/mono_singleton.h"
#include "game/content/translation_table.h"

class LanguageLocalizationData
    : public engine::Cloneable<LanguageLocalizationData, MonoSingleton<LanguageLocalizationData>> {
 public:
  using Lanaguage = decltype(TranslationRow::Lanaguage);
  static constexpr const char* kMissingText = "Missing Text";

  // The table (rows and the offered languages with their flags); set by the composition root.
  const TranslationTable* languageTranslate = nullptr;

  [[nodiscard]] std::string GetText(const std::string& IdText);
  [[nodiscard]] std::string GetText(int idText);
  // The text of `lanaguages` in `language`; empty for a name that is not one of the six.
  [[nodiscard]] static std::string GetTextIntoIDictionary(const Lanaguage& lanaguages,
                                                          const std::string& language);
  // The player record's language ("English" without a record).
  [[nodiscard]] static std::string GetLanguage();
  [[nodiscard]] const std::vector<LanguageEntry>& GetLanguageFlag() const;

 private:
  [[nodiscard]] std::string FromCache(const std::string& key);
  std::map<std::string, Lanaguage> translate_;
};
