/*
 * Tests the translation lookup and the label component that uses it. LanguageLocalizationData
 * finds a row by default text or by number and picks the column for
 * RuntimeStorageData::Player->Language. LanguageLocalization writes that answer into its Text at
 * first activation and again when GameEvent announces a language change. Player is static state
 * shared by the tests, so the rig creates it and clears it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/event/game_event.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "game/localization/language_localization.h"
#include "game/localization/language_localization_data.h"

namespace {

// Only English and France vary by row; the other four columns hold fixed markers, enough to show
// which column was read.
TranslationRow Row(int id, std::string text, std::string english, std::string france) {
  TranslationRow row;
  row.ID = id;
  row.defaultText = std::move(text);
  row.Lanaguage.English = std::move(english);
  row.Lanaguage.France = std::move(france);
  row.Lanaguage.China = "zh";
  row.Lanaguage.Japan = "ja";
  row.Lanaguage.Portuguese = "pt";
  row.Lanaguage.Spanish = "es";
  return row;
}

struct LocalizationRig {
  engine::HeadlessRunner runner;
  TranslationTable table;
  LanguageLocalizationData* data = nullptr;
  LocalizationRig() {
    // Rows 1 and 3 share the default text "Music" but differ in translation, to expose how answers
    // are cached. Row 4 has an empty English text, which must not be taken for a missing row.
    table.translates = {Row(1, "Music", "Music", "Musique"), Row(2, "Sound", "Sound", "Son"),
                        Row(3, "Music", "Music (2)", "Musique (2)"), Row(4, "Empty", "", "Vide")};
    RuntimeStorageData::Player = std::make_unique<PlayerSerializable>();
    data = &runner.GetScene().CreateObject("Localization").AddComponent<LanguageLocalizationData>();
    data->languageTranslate = &table;
  }
  ~LocalizationRig() { RuntimeStorageData::Player.reset(); }
  // Returns the label on a still inactive object, so a test can set the language or IdInt before
  // the first activation translates it.
  engine::Text& Label(const std::string& text) {
    auto& o = runner.GetScene().CreateObject("Label");
    o.SetActive(false);
    auto& label = o.AddComponent<engine::Text>();
    label.text = text;
    o.AddComponent<LanguageLocalization>();
    return label;
  }
};

struct LanguageCase {
  const char* language;
  const char* expected;
};
class LanguageLocalizationDataLanguages : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageLocalizationDataLanguages, TextForThePlayersLanguage) {
  LocalizationRig rig;
  RuntimeStorageData::Player->Language = GetParam().language;
  EXPECT_EQ(rig.data->GetText("Sound"), GetParam().expected);
}

// Klingon finds the row but matches no column, so the answer is empty and not "Missing Text",
// which is kept for rows that don't exist.
INSTANTIATE_TEST_SUITE_P(Six, LanguageLocalizationDataLanguages,
                         ::testing::Values(LanguageCase{"English", "Sound"},
                                           LanguageCase{"France", "Son"},
                                           LanguageCase{"China", "zh"}, LanguageCase{"Japan", "ja"},
                                           LanguageCase{"Portuguese", "pt"},
                                           LanguageCase{"Spanish", "es"},
                                           LanguageCase{"Klingon", ""}));

TEST(LanguageLocalizationData, MissingTextIsLoggedOnEveryLookup) {
  LocalizationRig rig;
  engine::LogCapture capture;
  EXPECT_EQ(rig.data->GetText("Nope"), "Missing Text");
  EXPECT_EQ(rig.data->GetText(99), "Missing Text");
  EXPECT_EQ(rig.data->GetText("Nope"), "Missing Text");
  // Both lookups of "Nope" are logged, so a miss is not remembered. The lookup of 99 has no
  // default text to print, which leaves two spaces in its message.
  EXPECT_EQ(capture.Count("convert Nope to language English"), 2);
  EXPECT_EQ(capture.Count("convert  to language English"), 1);
}

TEST(LanguageLocalizationData, SharedDefaultTextAnswersWithTheRowCachedFirst) {
  LocalizationRig rig;
  // The order matters: asking for row 3 first stores "Music (2)" under the key "Music", and row 1
  // then gets that answer although its own English text is "Music".
  EXPECT_EQ(rig.data->GetText(3), "Music (2)");
  EXPECT_EQ(rig.data->GetText(1), "Music (2)");  // same key, already cached
  EXPECT_EQ(rig.data->GetText("Music"), "Music (2)");
  EXPECT_EQ(rig.data->GetText(4), "");  // an empty translation shows empty
}

TEST(LanguageLocalization, TranslatesAtFirstActivationAndOnLanguageChange) {
  LocalizationRig rig;
  engine::Text& label = rig.Label("Sound");
  label.Object().SetActive(true);
  EXPECT_EQ(label.text, "Sound");
  RuntimeStorageData::Player->Language = "France";
  // The language is now France, yet switching the object off and on keeps the old text; only the
  // event below brings "Son".
  label.Object().SetActive(false);
  label.Object().SetActive(true);
  EXPECT_EQ(label.text, "Sound");  // re-activation alone does not translate again
  GameEvent::OnChangeLanguageMethod();
  EXPECT_EQ(label.text, "Son");
  label.Object().SetActive(false);
  RuntimeStorageData::Player->Language = "Spanish";
  GameEvent::OnChangeLanguageMethod();  // not heard while inactive
  EXPECT_EQ(label.text, "Son");
}

TEST(LanguageLocalization, AskingByNumber) {
  LocalizationRig rig;
  engine::Text& label = rig.Label("whatever the scene says");
  // A number set here takes the place of the label's text as the key: row 2 in French is "Son". It
  // has to be set before activation, when the translation happens.
  label.Object().GetComponent<LanguageLocalization>()->IdInt = 2;
  RuntimeStorageData::Player->Language = "France";
  label.Object().SetActive(true);
  EXPECT_EQ(label.text, "Son");
}

TEST(LanguageLocalizationData, ShippedTableHasEnglishForItsRows) {
  const std::filesystem::path content = std::filesystem::path(LOOPSTAGE_SOURCE_DIR) / "content";
  // Declared before the runner, so the table outlives the component that keeps a pointer to it.
  const TranslationTable table =
      TranslationTableLoader::Load(content / "translations.json", content);
  ASSERT_FALSE(table.translates.empty());
  engine::HeadlessRunner runner;
  auto& data =
      runner.GetScene().CreateObject("Localization").AddComponent<LanguageLocalizationData>();
  data.languageTranslate = &table;
  const TranslationRow& first = table.translates.front();
  // No Player is created in this test, and the lookup is still expected to answer in English.
  EXPECT_EQ(data.GetText(first.defaultText), first.Lanaguage.English);
  EXPECT_EQ(data.GetLanguageFlag().size(), table.Languages.size());
}

}  // namespace
