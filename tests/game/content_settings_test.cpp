/*
 * Checks that the shipped JSON settings load with the expected values and that broken ones are
 * refused with an exact message. LoadWithEdit is the shared path: it copies the shipped JSON files
 * into the running test's scratch folder, lets a callback change one of them and loads the whole
 * set, so rules that span two files are checked too. LoadError turns a refusal into text for the
 * table of bad files. The ads tests look at warnings, which do not stop a load, and one of them
 * compares two readers of ads.json.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "adkit/main/ads_scriptable_obj.h"
#include "content_test_support.h"
#include "engine/platform/log.h"
#include "game/content/content_json.h"
#include "game/content/game_content.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Copies every shipped file into a scratch folder, edits one of them, loads the whole set.
GameContent LoadWithEdit(const std::string& file, const std::function<void(json&)>& edit) {
  const fs::path dir = content_test::ScratchContentDir();
  for (const auto& item : fs::directory_iterator(content_test::SourceContentDir())) {
    if (item.path().extension() == ".json")
      fs::copy_file(item.path(), dir / item.path().filename());
  }
  json value = content_test::ReadShipped(file);
  edit(value);
  // Replaces the unedited copy. It has to follow the copying loop, because copy_file throws when
  // its target already exists.
  content_test::WriteJson(dir, file, value);
  // The tests here put nothing under /media and open nothing there; only the JSON files decide the
  // result.
  return GameContentLoader::Load(dir, "/media");
}

// Gives the loader's message for one edit. Only ContentError is caught, so another exception, such
// as one from the JSON library for a wrong type, leaves this function and fails the test under its
// own text.
std::string LoadError(const std::string& file, const std::function<void(json&)>& edit) {
  try {
    (void)LoadWithEdit(file, edit);
  } catch (const ContentError& e) {
    return e.what();
  }
  // Matches no expected message, so a bad file that loads after all shows up as a readable
  // difference.
  return "(loaded)";
}

// Pins values of the shipped files themselves, so a deliberate change of a setting in content has
// to be made here as well. ASSERT is used where later lines would follow a null pointer or rely on
// a size.
TEST(ShippedContent, LoadsWithTheSceneValues) {
  const GameContent c = GameContentLoader::Load(content_test::SourceContentDir(), "/media");
  const auto& gm = c.scene.gameManager;
  EXPECT_EQ(gm.GameCustoms, std::vector<GameStyle>{GameStyle::Battle});
  EXPECT_EQ(gm.GameDefaults.size(), 8u);
  // The eight defaults and the one custom theme must not overlap: Battle belongs to GameCustoms
  // alone.
  EXPECT_EQ(std::count(gm.GameDefaults.begin(), gm.GameDefaults.end(), GameStyle::Battle), 0);
  EXPECT_TRUE(c.scene.manager.IsLoading);
  EXPECT_TRUE(c.scene.manager.IsPopupUnlock);
  EXPECT_DOUBLE_EQ(c.scene.manager.InterAutoReloadTimer, 30);
  EXPECT_FLOAT_EQ(c.scene.gameAds.rateAfterIngameSeconds, 20);
  EXPECT_TRUE(c.scene.adLoadingGate._useWatchdog) << "a close that never comes must not freeze "
                                                     "the game for good";
  EXPECT_FLOAT_EQ(c.scene.tutorial._autoDelay, 20);
  EXPECT_FLOAT_EQ(c.scene.gameUICanvas.SpaceTimeButton, 0.6f);
  EXPECT_FLOAT_EQ(c.scene.gameUICanvas.offScaleSpeed, 0.2f);
  EXPECT_FLOAT_EQ(c.scene.gameUICanvas.gameCameraPositionY, 0.85f);
  EXPECT_FLOAT_EQ(c.scene.gridInCamera.padding, 0.2f);
  // 10 is also the loader's own limit, as the TooFewSlotMarkers case shows with 9.
  EXPECT_GE(c.scene.gridInCamera.slotMarkers, 10);
  EXPECT_EQ(c.scene.homeUICanvas.offeredThemes.size(), 9u);
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test: 0
  // for an https address, npos for anything else.
  EXPECT_EQ(c.scene.storePageUrl.rfind("https://", 0), 0u);
  EXPECT_EQ(c.scene.popupUICanvas.size(), 5u);
  EXPECT_EQ(c.scene.characterTemplate._activeColor, (ColorRGBA{1, 1, 1, 1}));
  EXPECT_EQ(c.scene.torvinAdsManager._adTypeAppOpen, "OPEN_AD_NATIVE");
  EXPECT_EQ(c.scene.appsFlyer.tier1Countries.size(), 14u);

  ASSERT_EQ(c.dailyRewards.contents.size(), 7u);
  for (const auto& slot : c.dailyRewards.contents) {
    // A reward is held by ID only, so it has to lead to a catalog entry, and that entry has to be
    // one paid for with ads.
    ASSERT_NE(c.catalog.Find(slot.ID), nullptr) << slot.ID;
    EXPECT_EQ(c.catalog.Find(slot.ID)->PayType, PayType::Ads) << slot.ID;
  }
  EXPECT_GE(c.translations.translates.size(), 20u);
  for (const auto& row : c.translations.translates) {
    const auto& l = row.Lanaguage;
    // Pointers to the six fields, so that one loop checks them without copying the strings.
    for (const std::string* text :
         {&l.English, &l.China, &l.France, &l.Japan, &l.Portuguese, &l.Spanish}) {
      EXPECT_FALSE(text->empty()) << row.defaultText;
    }
    // The file holds this text twice, and the two must be changed together.
    EXPECT_EQ(row.defaultText, l.English);
  }
  EXPECT_EQ(c.translations.Languages.size(), 6u);

  const TVKit::Ads::Main::AdUnitConfig* open = FindAdUnit(c.ads, "OPEN_AD_NATIVE");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(TVKit::Ads::Main::Value(open->ad_type), 70);
  EXPECT_TRUE(open->preload_ad);
  ASSERT_NE(FindAdUnit(c.ads, "BANNER_NATIVE"), nullptr);
  EXPECT_EQ(TVKit::Ads::Main::Value(FindAdUnit(c.ads, "BANNER_NATIVE")->ad_type), 90);
  for (const char* key : {"INTER_FORCE", "INTER_OPEN", "REWARD_ITEM", "OPEN_AD", "BANNER",
                          "BANNER_COLLAPSE_NATIVE", "INTER_FORCE_NATIVE"}) {
    EXPECT_NE(FindAdUnit(c.ads, key), nullptr) << key;
  }
  // An unknown key gives a null pointer here and an empty optional from AdTypeValue, not an
  // exception, so callers have to test the result.
  EXPECT_EQ(FindAdUnit(c.ads, "INTER_NEVER"), nullptr);
  EXPECT_EQ(AdTypeValue("BANNER_NATIVE"), 90);
  EXPECT_EQ(AdTypeValue("INTER_NEVER"), std::nullopt);

  ASSERT_EQ(c.backgrounds.backgroundDatas.size(), 9u);
  const auto* battle = c.backgrounds.Find(GameStyle::Battle);
  const auto* single = c.backgrounds.Find(GameStyle::Battle_Single);
  ASSERT_TRUE(battle && single);
  EXPECT_EQ(single->Normal, battle->Normal);  // Battle_Single borrows Battle's artwork
  EXPECT_NE(c.backgrounds.Find(GameStyle::Horror)->Normal, battle->Normal);
  EXPECT_EQ(c.audio.musics.at(0).music, "Main");
  EXPECT_EQ(c.audio.sounds.at(0).sound, "CharacterDrop");
}

// One broken edit and the complaint it must cause. The name becomes part of the test's name, so it
// has to be unique in the table and made of letters and digits.
struct BadFile {
  std::string name;
  std::string file;
  // Works on the parsed shipped file. Indexing a JSON object with a key it lacks adds that key
  // instead of failing, so a misspelt key here leaves the real field as it was.
  std::function<void(json&)> edit;
  std::string message;
  // googletest finds this through the argument type and prints the name; without it, a failure
  // would show the struct as raw bytes.
  friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
};

class ContentLoaderRejects : public ::testing::TestWithParam<BadFile> {};

// Compares the whole message, so the file, the path of the field with its zero-based index, and
// the reason are all fixed by the test. The messages can start with content/ because the scratch
// folder has that name too.
TEST_P(ContentLoaderRejects, NamingFileAndField) {
  EXPECT_EQ(LoadError(GetParam().file, GetParam().edit), GetParam().message);
}

// The indexes lean on the order of the shipped files: GameDefaults[6] must be Kpop,
// AdUnitConfigs[1] must be BANNER_NATIVE and the first reward must be Breaker, or the expected
// messages no longer fit. Reordering those files means changing this table. Some cases sit right
// at a limit: 9 slot markers are one too few, and erasing one of seven rewards leaves 6.
// RewardTwice copies the ID of slot 0 into slot 2, and the message names the later slot.
INSTANTIATE_TEST_SUITE_P(
    Content, ContentLoaderRejects,
    ::testing::Values(
        BadFile{"SecondCustomTheme", "scene.json",
                [](json& s) { s["GameManager"]["GameCustoms"].push_back("Horror"); },
                "content/scene.json: GameManager.GameCustoms: must be exactly [\"Battle\"]: only "
                "Battle has the split stage"},
        BadFile{"DefaultThemeMissing", "scene.json",
                [](json& s) { s["GameManager"]["GameDefaults"].erase(6); },
                "content/scene.json: GameManager.GameDefaults: misses Kpop; every theme but "
                "Battle is a default one"},
        BadFile{"UnknownTheme", "scene.json",
                [](json& s) { s["GameManager"]["GameDefaults"][2] = "Jazz"; },
                "content/scene.json: GameManager.GameDefaults[2]: \"Jazz\" is not a theme"},
        BadFile{"LoadingStartsFalse", "scene.json",
                [](json& s) { s["Manager"]["IsLoading"] = false; },
                "content/scene.json: Manager.IsLoading: must start true: launch waits for it"},
        BadFile{"PopupUnlockMissing", "scene.json",
                [](json& s) { s["Manager"].erase("IsPopupUnlock"); },
                "content/scene.json: Manager.IsPopupUnlock: missing"},
        BadFile{"PopupUnlockWrongType", "scene.json",
                [](json& s) { s["Manager"]["IsPopupUnlock"] = "yes"; },
                "content/scene.json: Manager.IsPopupUnlock: must be a bool, found a string"},
        BadFile{"TooFewSlotMarkers", "scene.json",
                [](json& s) { s["GridInCamera"]["slotMarkers"] = 9; },
                "content/scene.json: GridInCamera.slotMarkers: must be at least 10"},
        BadFile{"UnknownThemeButton", "scene.json",
                [](json& s) { s["HomeUICanvas"]["_btnModes"][1] = "Jazz - 9"; },
                "content/scene.json: HomeUICanvas._btnModes[1]: \"Jazz - 9\" is not a theme "
                "button"},
        BadFile{"PopupMissing", "scene.json",
                [](json& s) { s["PopupUICanvas"]["PopupCanvas"].erase(4); },
                "content/scene.json: PopupUICanvas.PopupCanvas: misses the popup UnlockOnce"},
        BadFile{"UnknownPopupAnimation", "scene.json",
                [](json& s) { s["PopupUICanvas"]["PopupCanvas"][0]["popupAnimation"] = "Spin"; },
                "content/scene.json: PopupUICanvas.PopupCanvas[0].popupAnimation: \"Spin\" is "
                "not one of None, Punch, MoveToUp, MoveToRight"},
        BadFile{"BadColour", "scene.json",
                [](json& s) { s["CharacterTemplate"]["_inactiveColor"] = "grey"; },
                "content/scene.json: CharacterTemplate._inactiveColor: \"grey\" is not a colour "
                "\"#RRGGBB\" or \"#RRGGBBAA\""},
        BadFile{"PlainStoreAddress", "scene.json",
                [](json& s) { s["Store"]["pageUrl"] = "http://example.com/app"; },
                "content/scene.json: Store.pageUrl: must be an https:// address"},
        BadFile{"UnknownAdKey", "scene.json",
                [](json& s) { s["FirstAd"]["adTypePriority"] = "INTER_SOMETIMES"; },
                "content/scene.json: FirstAd.adTypePriority: \"INTER_SOMETIMES\" is not an ad "
                "unit key"},
        BadFile{"DeveloperKeyInContent", "scene.json",
                [](json& s) { s["GameAppsFlyer"]["devKey"] = "abcdefghijklmnopqrstuv"; },
                "content/scene.json: GameAppsFlyer.devKey: must not be stored in content; set it "
                "through the environment variable named by devKeyEnvironment"},
        BadFile{"RewardForUnknownCharacter", "daily_rewards.json",
                [](json& d) { d["contents"][3]["ID"] = "Nobody"; },
                "content/daily_rewards.json: contents[3].ID: \"Nobody\" is not in the catalog"},
        BadFile{"SixRewards", "daily_rewards.json", [](json& d) { d["contents"].erase(6); },
                "content/daily_rewards.json: contents: has 6 slots; the check-in has 7"},
        BadFile{"RewardTwice", "daily_rewards.json",
                [](json& d) { d["contents"][2]["ID"] = d["contents"][0]["ID"]; },
                "content/daily_rewards.json: contents[2].ID: \"Breaker\" is rewarded twice"},
        BadFile{"TranslationWithoutJapanese", "translations.json",
                [](json& t) { t["translates"][4]["Lanaguage"].erase("Japan"); },
                "content/translations.json: translates[4].Lanaguage.Japan: missing"},
        BadFile{"LanguageListShort", "translations.json", [](json& t) { t["Languages"].erase(5); },
                "content/translations.json: Languages: misses Spanish"},
        BadFile{"NoNativeBanner", "ads.json", [](json& a) { a["AdUnitConfigs"].erase(1); },
                "content/ads.json: AdUnitConfigs: has no record for BANNER_NATIVE, which the game "
                "uses"},
        BadFile{"OpenAdNotPreloaded", "ads.json",
                [](json& a) { a["AdUnitConfigs"][0]["preload_ad"] = false; },
                "content/ads.json: AdUnitConfigs: the OPEN_AD_NATIVE record must be preloaded: "
                "every full-screen ad goes through it"},
        BadFile{
            "UnknownTemplate", "ads.json",
            [](json& a) { a["AdUnitConfigs"][2]["layout_template_native"] = "FULLSCREEN_NEVER"; },
            "content/ads.json: AdUnitConfigs[2].layout_template_native: \"FULLSCREEN_NEVER\" is "
            "not a known value"},
        BadFile{"UnknownUnitKey", "ads.json",
                [](json& a) { a["AdUnitConfigs"][3]["ad_type"] = "INTER_NEVER"; },
                "content/ads.json: AdUnitConfigs[3].ad_type: \"INTER_NEVER\" is not an ad unit "
                "key"},
        BadFile{"BackgroundMissing", "backgrounds.json",
                [](json& b) { b["backgroundDatas"].erase(8); },
                "content/backgrounds.json: backgroundDatas: misses the theme PoppyPlaytime"},
        BadFile{"MusicWithoutMain", "audio.json", [](json& a) { a["musics"] = json::array(); },
                "content/audio.json: musics: misses Main"}),
    [](const auto& info) { return info.param.name; });

// The counterpart of the DeveloperKeyInContent case: the key is refused in scene.json and taken
// from the environment instead. The first load expects an empty key, so the variable must not be
// set where the tests run. It belongs to the whole process and is removed at the end, so that
// later tests do not see it.
TEST(SceneSettings, DeveloperKeyComesFromTheEnvironment) {
  const GameContent without = LoadWithEdit("scene.json", [](json&) {});
  EXPECT_EQ(without.scene.appsFlyer.devKey, "");
  ::setenv("LOOPSTAGE_APPSFLYER_DEV_KEY", "k3yFromTheEnvironment0", 1);
  // Loaded anew, since the settings loaded earlier keep the key they were given at that time.
  const GameContent with = LoadWithEdit("scene.json", [](json&) {});
  EXPECT_EQ(with.scene.appsFlyer.devKey, "k3yFromTheEnvironment0");
  ::unsetenv("LOOPSTAGE_APPSFLYER_DEV_KEY");
}

// A duplicate key is accepted with a warning, and lookup by key finds the record that comes last.
// The shipped file has 12 records, at 0 to 11, so the appended one is reported as index 12.
TEST(AdsConfig, LaterRecordForAKeyWinsWithAWarning) {
  engine::LogCapture capture;
  const GameContent c = LoadWithEdit("ads.json", [](json& a) {
    // A copy and not a reference, so the original record keeps its own id and the two can be told
    // apart.
    json again = a["AdUnitConfigs"][2];  // INTER_FORCE
    again["ad_id_android"] = "second";
    a["AdUnitConfigs"].push_back(again);
  });
  EXPECT_EQ(FindAdUnit(c.ads, "INTER_FORCE")->ad_id_android, "second");
  EXPECT_TRUE(
      capture.Contains("content/ads.json: AdUnitConfigs[12].ad_type: \"INTER_FORCE\" is "
                       "configured again; the later record wins"));
}

// Takes the Android id from two records that are not neighbours, which shows that the check goes
// on after the first find. The capture has to exist before the load, because the warnings are
// written during it.
TEST(AdsConfig, EveryRecordWithoutAnIdForThisPlatformIsNamedAndStillLoads) {
  engine::LogCapture capture;
  const GameContent c = LoadWithEdit("ads.json", [](json& a) {
    for (int i : {1, 4}) {
      json& r = a["AdUnitConfigs"][i];  // BANNER_NATIVE, INTER_FORCE_NATIVE
      // Copied to the iOS field before the Android one is cleared, so the record still has an id,
      // only not for Android.
      r["ad_id_ios"] = r["ad_id_android"];
      r["ad_id_android"] = "";
    }
  });
  // The warning speaks of the unit as left out, yet the record stays in the list; code that walks
  // AdUnitConfigs still meets records with an empty id. Each warning must also appear exactly
  // once.
  EXPECT_EQ(c.ads.AdUnitConfigs.size(), 12u);
  for (const char* line :
       {"content/ads.json: AdUnitConfigs[1]: BANNER_NATIVE has no Android ad unit id; the unit "
        "is left out",
        "content/ads.json: AdUnitConfigs[4]: INTER_FORCE_NATIVE has no Android ad unit id; the "
        "unit is left out"})
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning, line), 1) << line;
}

// Rewrites one record with the older spellings and expects their values in the current fields, so
// configurations written with those names keep loading.
TEST(AdsConfig, ReadsTheOlderFieldNames) {
  const GameContent c = LoadWithEdit("ads.json", [](json& a) {
    json& r = a["AdUnitConfigs"][2];
    // With the current name gone, the id can only come from ad_id.
    r.erase("ad_id_android");
    r["ad_id"] = "legacy-id";
    r["layoutQuitInterNative"] = "INTER_3";
    r["layoutSupportMedia"] = false;
  });
  const TVKit::Ads::Main::AdUnitConfig* r = FindAdUnit(c.ads, "INTER_FORCE");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->ad_id_android, "legacy-id");
  EXPECT_EQ(r->layout_quit_native, TVKit::Ads::Main::NATIVE_LAYOUT_QUIT_INTER::INTER_3);
  EXPECT_FALSE(r->layout_support_media);
  EXPECT_TRUE(r->reload_on_fail);  // defaults hold for absent fields
  EXPECT_EQ(r->time_close_native, 3);
}

}  // namespace

namespace {

// The ad kit reads the same file as its configuration asset; both readers must agree on it.
TEST(AdsConfig, TheAdKitReadsTheShippedFileAlike) {
  const auto path = content_test::SourceContentDir() / "ads.json";
  std::string error;
  // Reports failure through an empty optional and fills error, while the game's loader throws; the
  // ASSERT prints that text.
  auto asset = TVKit::Ads::Main::AdsScriptableObj::LoadFile(path.string(), error);
  ASSERT_TRUE(asset.has_value()) << error;
  // Reads this one file alone, without the rules that tie it to the rest of the content.
  const AdsConfigData ours = AdsConfigLoader::Load(path);
  // Has to stop the test on a difference, because the loop below uses one index for both lists.
  ASSERT_EQ(asset->AdUnitConfigs.size(), ours.AdUnitConfigs.size());
  EXPECT_EQ(asset->use_test_ad, ours.use_test_ad);
  // Field for field, the enumerations included.
  for (std::size_t i = 0; i < ours.AdUnitConfigs.size(); ++i)
    EXPECT_EQ(asset->AdUnitConfigs[i].ToJson(), ours.AdUnitConfigs[i].ToJson()) << i;
}

}  // namespace
