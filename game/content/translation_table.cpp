/*
 * Builds the table in two steps, first the text rows and then the offered languages with their
 * flags, both kept in file order. A row's default text may not be empty, while its six
 * translations are read without that check.
 */
#include "game/content/translation_table.h"

#include <fmt/format.h>
#include <array>

#include <set>

#include "game/content/content_fields.h"

TranslationTable TranslationTableLoader::Load(const std::filesystem::path& file,
                                              const std::filesystem::path& mediaDir) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  TranslationTable table;
  for (const FieldReader& entry : root.Child("translates").Elements()) {
    TranslationRow row;
    row.ID = entry.Child("ID").Int();
    row.defaultText = entry.Child("defaultText").NonEmptyString();
    const FieldReader texts = entry.Child("Lanaguage");
    auto& l = row.Lanaguage;
    // Pointers into the row in the same order as kLanguageNames, so one index gives both the JSON
    // key and its target: index 3 reads "Japan" into l.Japan. Reordering one list alone would
    // store texts under the wrong language.
    const std::array slots = {&l.English, &l.China, &l.France, &l.Japan, &l.Portuguese, &l.Spanish};
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
      *slots[i] = texts.Child(kLanguageNames[i]).String();
    }
    table.translates.push_back(std::move(row));
  }
  const FieldReader languages = root.Child("Languages");
  std::set<std::string> seen;
  for (const FieldReader& entry : languages.Elements()) {
    LanguageEntry language;
    language.ID = entry.Child("ID").NonEmptyString();
    language.Name = ReadChoice(entry.Child("Name"),
                               {"English", "China", "France", "Japan", "Portuguese", "Spanish"});
    if (!seen.insert(language.Name).second) {
      entry.Child("Name").Fail(fmt::format("\"{}\" is listed twice", language.Name));
    }
    language.Flag.path = ReadMediaPath(entry.Child("Flag"), mediaDir);
    table.Languages.push_back(std::move(language));
  }
  // Repeats were refused above, so this pass only has to find gaps.
  for (std::string_view name : kLanguageNames) {
    if (!seen.contains(std::string(name))) languages.Fail(fmt::format("misses {}", name));
  }
  return table;
}
