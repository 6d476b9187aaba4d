/*
 * Resolves a text in two steps: both GetText overloads first see that the matching table row is in
 * translate_, then FromCache picks the string for the current language. A cached row holds its
 * strings for all six languages, so a change of language needs no new search for it.
 */
#include "game/localization/language_localization_data.h"

#include "base/storage/runtime_storage_data.h"
#include "engine/platform/log.h"

std::string LanguageLocalizationData::GetText(const std::string& IdText) {
  // The table is searched only for a text not cached yet; one without a row is searched for again
  // at each call.
  if (!translate_.contains(IdText) && languageTranslate) {
    for (const TranslationRow& row : languageTranslate->translates)
      if (row.defaultText == IdText) {
        translate_.emplace(IdText, row.Lanaguage);
        break;
      }
  }
  return FromCache(IdText);
}

std::string LanguageLocalizationData::GetText(int idText) {
  std::string key;
  if (languageTranslate) {
    for (const TranslationRow& row : languageTranslate->translates)
      if (row.ID == idText) {
        key = row.defaultText;
        // Two rows sharing a default text: whichever was cached first answers for both.
        translate_.try_emplace(key, row.Lanaguage);
        break;
      }
  }
  return FromCache(key);
}

std::string LanguageLocalizationData::FromCache(const std::string& key) {
  // Read anew at each call, so cached rows follow a language change.
  const std::string language = GetLanguage();
  if (auto found = translate_.find(key); found != translate_.end())
    return GetTextIntoIDictionary(found->second, language);
  engine::Log::Info("convert " + key + " to language " + language);
  return kMissingText;
}

std::string LanguageLocalizationData::GetTextIntoIDictionary(const Lanaguage& lanaguages,
                                                             const std::string& language) {
  if (language == "English") return lanaguages.English;
  if (language == "China") return lanaguages.China;
  if (language == "France") return lanaguages.France;
  if (language == "Japan") return lanaguages.Japan;
  if (language == "Portuguese") return lanaguages.Portuguese;
  if (language == "Spanish") return lanaguages.Spanish;
  return "";
}

std::string LanguageLocalizationData::GetLanguage() {
  return RuntimeStorageData::Player ? RuntimeStorageData::Player->Language : "English";
}

const std::vector<LanguageEntry>& LanguageLocalizationData::GetLanguageFlag() const {
  // Static because a reference is returned: it has to outlive the call when there is no table.
  static const std::vector<LanguageEntry> kNone;
  return languageTranslate ? languageTranslate->Languages : kNone;
}
