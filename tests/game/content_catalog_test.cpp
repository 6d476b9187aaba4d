/*
 * Checks the character catalog loader against the shipped characters.json, both as it stands and
 * with deliberate edits. Most tests pass an edit function to a helper that changes a copy in
 * memory, writes it to a scratch folder and loads that; a second helper turns a rejection into its
 * message for exact comparison. The edits address characters by index, so the tests depend on the
 * order and content of the shipped catalog as well as on the loader. The last test checks the
 * shipped file directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content_test_support.h"
#include "engine/platform/log.h"
#include "game/content/character_catalog_loader.h"
#include "game/content/content_json.h"

namespace {

using content_test::ReadShipped;
using content_test::ScratchContentDir;
using content_test::WriteJson;
using nlohmann::json;

const std::vector<GameStyle> kEveryTheme(kAllGameStyles.begin(), kAllGameStyles.end());

// The edit works on a parsed copy, so the shipped file stays untouched and each case begins from a
// valid catalog with one thing changed. The offered themes are a parameter because they decide how
// many icons a character needs.
CharacterDataSO LoadEdited(const std::function<void(json&)>& edit,
                           const std::vector<GameStyle>& offered = kEveryTheme) {
  json catalog = ReadShipped("characters.json");
  edit(catalog);
  const auto dir = ScratchContentDir();
  return CharacterCatalogLoader::Load(WriteJson(dir, "characters.json", catalog), "/media",
                                      offered);
}

// A successful load returns "(loaded)", which matches no expected message, so a case that wrongly
// passes fails with a readable difference. Exceptions other than ContentError go through to the
// test framework.
std::string LoadError(const std::function<void(json&)>& edit,
                      const std::vector<GameStyle>& offered = kEveryTheme) {
  try {
    (void)LoadEdited(edit, offered);
  } catch (const ContentError& e) {
    return e.what();
  }
  return "(loaded)";
}

// The name serves twice: as the suffix of the generated test name, where it must be unique and
// free of spaces, and as the printed form of the parameter.
struct BadCatalog {
  std::string name;
  std::function<void(json&)> edit;
  std::string message;
  friend void PrintTo(const BadCatalog& c, std::ostream* os) { *os << c.name; }
};

class CatalogLoaderRejects : public ::testing::TestWithParam<BadCatalog> {};

TEST_P(CatalogLoaderRejects, NamingFileAndField) {
  // The whole message is compared, so any change of wording in the loader has to be made here too.
  EXPECT_EQ(LoadError(GetParam().edit), GetParam().message);
}

// Returns a reference into the document, so assigning or erasing through it changes the catalog
// being edited.
json& Entry(json& catalog, int index) {
  return catalog["Characters"][index];
}

// Messages say "content/characters.json" although the file is read from a scratch folder. Where
// two entries clash, the later one is blamed: copying the ID of entry 1 into entry 3 reports
// Characters[3]. Some edits break two rules and so fix the order of the checks: removing entry 19
// leaves 19 characters and also only four voices, yet the total is what must be reported.
INSTANTIATE_TEST_SUITE_P(
    Content, CatalogLoaderRejects,
    ::testing::Values(
        BadCatalog{"DuplicateIdentifier", [](json& c) { Entry(c, 3)["ID"] = Entry(c, 1)["ID"]; },
                   "content/characters.json: Characters[3].ID: \"Snapjaw\" duplicates "
                   "Characters[1].ID"},
        BadCatalog{"IdentifierWithUnderscore", [](json& c) { Entry(c, 3)["ID"] = "Bon_go"; },
                   "content/characters.json: Characters[3].ID: contains an underscore"},
        BadCatalog{"IdentifierEndingInAds", [](json& c) { Entry(c, 0)["ID"] = "Thumpo_ads"; },
                   "content/characters.json: Characters[0].ID: ends in \"_ads\", which marks a "
                   "locked bar item"},
        BadCatalog{"EmptyIdentifier", [](json& c) { Entry(c, 2)["ID"] = ""; },
                   "content/characters.json: Characters[2].ID: must not be empty"},
        BadCatalog{"MissingIconWhereAThemeNeedsFour",
                   [](json& c) { Entry(c, 5)["Icons"].erase(3); },
                   "content/characters.json: Characters[5].Icons: has 3 entries; the offered "
                   "theme ItalianBrainrot needs 4"},
        BadCatalog{"NoIcons", [](json& c) { Entry(c, 4)["Icons"] = json::array(); },
                   "content/characters.json: Characters[4].Icons: is empty; every theme shows "
                   "Icons[0]"},
        BadCatalog{"MissingHorrorClip", [](json& c) { Entry(c, 7).erase("AudioClipHorror"); },
                   "content/characters.json: Characters[7].AudioClipHorror: missing; only "
                   "AudioClipNormal may be left out"},
        BadCatalog{"UnknownPayType", [](json& c) { Entry(c, 1)["PayType"] = "Coins"; },
                   "content/characters.json: Characters[1].PayType: \"Coins\" is not one of "
                   "None, Ads"},
        BadCatalog{"UnknownRole", [](json& c) { Entry(c, 1)["Role"] = "drums"; },
                   "content/characters.json: Characters[1].Role: \"drums\" is not one of beats, "
                   "effects, melodies, voices"},
        BadCatalog{"MissingPrefab", [](json& c) { Entry(c, 9).erase("Prefab"); },
                   "content/characters.json: Characters[9].Prefab: missing"},
        BadCatalog{"IconOfWrongType", [](json& c) { Entry(c, 6)["Icons"][2] = 7; },
                   "content/characters.json: Characters[6].Icons[2]: must be a string, found a "
                   "number"},
        BadCatalog{"TooFewCharacters", [](json& c) { c["Characters"].erase(19); },
                   "content/characters.json: Characters: has 19 characters; the catalog needs "
                   "at least 20"},
        BadCatalog{"RoleShort",
                   [](json& c) {
                     Entry(c, 19)["Role"] = "beats";  // voices drop to four
                   },
                   "content/characters.json: Characters: role voices has 4 characters; each "
                   "role needs at least 5"},
        BadCatalog{"TooFewAds",
                   [](json& c) {
                     // Clearing every entry first makes the count independent of the shipped pay
                     // types: exactly one Ads character remains, below the minimum of 4.
                     for (auto& e : c["Characters"]) e["PayType"] = "None";
                     Entry(c, 0)["PayType"] = "Ads";
                   },
                   "content/characters.json: Characters: 1 characters have PayType Ads; the "
                   "catalog needs at least 4"},
        BadCatalog{"EveryCharacterLocked",
                   [](json& c) {
                     // All 20 locked satisfies the minimum of 4 Ads, so only the rule about a free
                     // character can reject this catalog.
                     for (auto& e : c["Characters"]) e["PayType"] = "Ads";
                   },
                   "content/characters.json: Characters: every character has PayType Ads; the "
                   "auto button needs at least one free one"},
        BadCatalog{"NoCharacterList", [](json& c) { c.erase("Characters"); },
                   "content/characters.json: Characters: missing"}),
    [](const auto& info) { return info.param.name; });

// Normal, Horror and Battle all show the first icon, so three icons do for them. The same edit is
// rejected as soon as Kpop is offered, and the message then names Kpop rather than
// ItalianBrainrot.
TEST(CatalogLoader, ThreeIconsAreEnoughWhenNoThemeNeedsFour) {
  const auto catalog = LoadEdited([](json& c) { Entry(c, 5)["Icons"].erase(3); },
                                  {GameStyle::Normal, GameStyle::Horror, GameStyle::Battle});
  EXPECT_EQ(catalog.Characters[5].Icons.size(), 3u);
  EXPECT_EQ(LoadError([](json& c) { Entry(c, 5)["Icons"].erase(3); }, {GameStyle::Kpop}),
            "content/characters.json: Characters[5].Icons: has 3 entries; the offered theme "
            "Kpop needs 4");
}

// The normal clip is the one clip that may be absent. The character still loads and keeps its
// other clips, and GetAudioClip returns an unset clip for Normal instead of borrowing another.
TEST(CatalogLoader, MissingNormalClipLoadsWithAWarning) {
  engine::LogCapture capture;
  const auto catalog = LoadEdited([](json& c) { Entry(c, 2).erase("AudioClipNormal"); });
  ASSERT_EQ(catalog.Characters.size(), 20u);
  const CharacterSO& entry = catalog.Characters[2];
  EXPECT_EQ(entry.ID, "Tikka");
  EXPECT_FALSE(entry.AudioClipNormal.IsSet());
  EXPECT_FALSE(entry.GetAudioClip(GameStyle::Normal).IsSet());
  EXPECT_TRUE(entry.GetAudioClip(GameStyle::Horror).IsSet());
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning,
                          "content/characters.json: Characters[2].AudioClipNormal: missing; the "
                          "character gets no loops"),
            1);
  // An empty path counts as missing too.
  engine::LogCapture second;
  (void)LoadEdited([](json& c) { Entry(c, 4)["AudioClipNormal"] = ""; });
  EXPECT_TRUE(second.Contains("Characters[4].AudioClipNormal: missing"));
}

// The empty edit loads the shipped data unchanged. "/media" is only a prefix to recognise in the
// results.
TEST(CatalogLoader, ResolvesMediaPathsAgainstTheMediaFolder) {
  const auto catalog = LoadEdited([](json&) {});
  const CharacterSO& first = catalog.Characters.front();
  EXPECT_EQ(first.ID, "Thumpo");
  EXPECT_EQ(first.AudioClipBattle.path, "/media/audio/loops/Thumpo/Battle.wav");
  EXPECT_EQ(first.Icons[2].path, "/media/icons/Thumpo/Kpop.png");
  EXPECT_EQ(first.Prefab.path, "/media/figures/Thumpo/figure.json");
  EXPECT_EQ(first.PayType, PayType::None);
}

TEST(CatalogLoader, BadSyntaxNamesTheFile) {
  const auto dir = ScratchContentDir();
  // The array is never closed, so parsing fails before any field can be looked at; that is why
  // Field() is expected to be empty and the message says "(document)".
  std::ofstream(dir / "characters.json") << "{\"Characters\": [";
  try {
    (void)CharacterCatalogLoader::Load(dir / "characters.json", dir, kEveryTheme);
    // Reached only if Load did not throw; without it a loader that accepted the text would pass
    // unnoticed.
    FAIL() << "loaded";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.File(), "content/characters.json");
    EXPECT_EQ(e.Field(), "");
    EXPECT_NE(std::string(e.what()).find("content/characters.json: (document): not valid JSON"),
              std::string::npos);
  }
  // A file that does not exist is reported with the same exception type as bad content, so callers
  // need only one handler.
  EXPECT_THROW((void)CharacterCatalogLoader::Load(dir / "absent.json", dir, kEveryTheme),
               ContentError);
}

// Some checks here are stricter than the loader: the shipped characters must each have four icons
// and a normal clip, whose absence the loader merely warns about.
TEST(ShippedCatalog, KeepsTheCatalogRules) {
  const auto catalog = CharacterCatalogLoader::Load(
      content_test::SourceContentDir() / "characters.json", "/media", kEveryTheme);
  ASSERT_GE(catalog.Characters.size(), 20u);
  std::map<std::string, int> roles;
  int ads = 0;
  for (const CharacterSO& c : catalog.Characters) {
    ++roles[c.Role];
    ads += c.PayType == PayType::Ads ? 1 : 0;
    EXPECT_EQ(c.Icons.size(), 4u) << c.ID;
    for (GameStyle style : kAllGameStyles) {
      // Battle_Single has no clip for any character, so the expectation is turned round for that
      // style alone.
      EXPECT_EQ(c.GetAudioClip(style).IsSet(), style != GameStyle::Battle_Single) << c.ID;
    }
  }
  // An exact match, not a minimum: four roles of five make 20 characters, so adding one to the
  // shipped catalog, or giving one a new role, means updating this map.
  EXPECT_EQ(roles, (std::map<std::string, int>{
                       {"beats", 5}, {"effects", 5}, {"melodies", 5}, {"voices", 5}}));
  EXPECT_GE(ads, 4);
}

}  // namespace
