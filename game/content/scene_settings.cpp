/*
 * Turns one JSON scene file into a SceneSettings value, checking fields as they are read and
 * reporting a bad one through Fail on the reader that points at it. Load goes through the sections
 * in turn and hands the theme lists, home buttons, popups and ad sections to helpers that fill
 * their part of the result in place. The code after a Fail relies on it not returning. The
 * fallback values given here repeat the defaults in the structs, so the two must be changed
 * together.
 */
#include "game/content/scene_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "game/content/ad_unit_config_data.h"
#include "game/content/content_fields.h"

namespace {

// Style and State keep the struct's Normal and Stop when the file leaves them out. The lists are
// compared only after both are read, and an empty custom list fails the comparison as well.
void ReadThemeLists(const FieldReader& node, SceneSettings::GameManagerSettings& out) {
  if (auto f = node.Optional("Style")) out.Style = ReadGameStyle(*f);
  out.NumberOfCharacter = node.IntOr("NumberOfCharacter", 7);
  if (auto f = node.Optional("State")) out.State = ReadChoice(*f, {"Playing", "Pause", "Stop"});
  const FieldReader defaults = node.Child("GameDefaults");
  const FieldReader customs = node.Child("GameCustoms");
  out.GameDefaults = ReadGameStyleList(defaults);
  out.GameCustoms = ReadGameStyleList(customs);
  // Only Battle has the split stage; every other theme is a default one.
  if (out.GameCustoms != std::vector<GameStyle>{GameStyle::Battle}) {
    customs.Fail("must be exactly [\"Battle\"]: only Battle has the split stage");
  }
  // Walks all themes instead of the list, so a missing theme is found as well as a forbidden one.
  // Of the nine themes, GameDefaults has to name the eight other than Battle. A theme added to
  // kAllGameStyles makes the load fail here until the content lists it.
  for (GameStyle style : kAllGameStyles) {
    const bool listed = std::find(out.GameDefaults.begin(), out.GameDefaults.end(), style) !=
                        out.GameDefaults.end();
    if (style == GameStyle::Battle && listed) defaults.Fail("must not list Battle, a custom theme");
    if (style != GameStyle::Battle && !listed) {
      defaults.Fail(
          fmt::format("misses {}; every theme but Battle is a default one", GameStyleName(style)));
    }
  }
}

// Fills _btnModes and offeredThemes in step, so the same index in both means the same button.
// "BattleBeat_Solo", for example, adds Battle to the second list. Checking only the names for
// repeats is enough to keep the themes distinct, because kThemeButtons gives each name a different
// theme.
void ReadHome(const FieldReader& node, SceneSettings::HomeUICanvasSettings& out) {
  const FieldReader buttons = node.Child("_btnModes");
  for (const FieldReader& button : buttons.Elements()) {
    const std::string name = button.String();
    const auto* const it = std::find_if(kThemeButtons.begin(), kThemeButtons.end(),
                                        [&](const ThemeButton& b) { return b.modeName == name; });
    // This has to come before the push below, which dereferences the iterator and must not see
    // end().
    if (it == kThemeButtons.end()) button.Fail(fmt::format("\"{}\" is not a theme button", name));
    if (std::find(out._btnModes.begin(), out._btnModes.end(), name) != out._btnModes.end()) {
      button.Fail(fmt::format("\"{}\" is listed twice", name));
    }
    out._btnModes.push_back(name);
    out.offeredThemes.push_back(it->style);
  }
  if (out._btnModes.empty()) buttons.Fail("is empty; the home screen needs a theme button");
}

// Appends the popups in file order. Repeats are caught inside the loop and gaps after it, so a
// list that passes holds exactly five entries. The names accepted by ReadChoice and the names
// required at the end must stay the same set.
void ReadPopups(const FieldReader& list, const std::filesystem::path& mediaDir,
                std::vector<SceneSettings::PopupSettings>& out) {
  std::set<std::string> seen;
  for (const FieldReader& entry : list.Elements()) {
    SceneSettings::PopupSettings popup;
    const FieldReader which = entry.Child("popup");
    popup.popup = ReadChoice(which, {"Unlock", "Setting", "Checkin", "Complete", "UnlockOnce"});
    // insert reports false in second when the name is already there, so one call both tests and
    // records it. The set keeps its own copy, which leaves popup free to be moved into the list
    // below.
    if (!seen.insert(popup.popup).second) {
      which.Fail(
          fmt::format("\"{}\" is listed twice; each popup has one distinct value", popup.popup));
    }
    popup.popupAnimation =
        ReadChoice(entry.Child("popupAnimation"), {"None", "Punch", "MoveToUp", "MoveToRight"});
    popup.panel.path = ReadMediaPath(entry.Child("panel"), mediaDir);
    out.push_back(std::move(popup));
  }
  for (std::string_view required : {"Unlock", "Setting", "Checkin", "Complete", "UnlockOnce"}) {
    if (!seen.contains(std::string(required)))
      list.Fail(fmt::format("misses the popup {}", required));
  }
}

// Only a name found in the file is checked with AdTypeValue. The fallback is returned as it is, so
// callers must pass one that is a valid ad unit key.
std::string ReadAdKey(const FieldReader& node, std::string_view key, std::string fallback) {
  const auto field = node.Optional(key);
  if (!field) return fallback;
  std::string name = field->String();
  if (!AdTypeValue(name)) field->Fail(fmt::format("\"{}\" is not an ad unit key", name));
  return name;
}

// Takes the root reader because the five sections it reads are siblings at the top level of the
// file. Optional lists, rectangles and choices that are absent leave the struct's initial values
// in place, so a missing rectangle stays all zero.
void ReadAdKit(const FieldReader& root, SceneSettings& s) {
  const FieldReader manager = root.Child("TorvinAdsManager");
  auto& m = s.torvinAdsManager;
  m._useAllNative = manager.BoolOr("_useAllNative", true);
  m._creativeMode = manager.BoolOr("_creativeMode", false);
  if (auto f = manager.Optional("testDeviceIds")) m.testDeviceIds = ReadStringList(*f);
  if (auto f = manager.Optional("_rectBannerNative")) m._rectBannerNative = ReadRect(*f);
  if (auto f = manager.Optional("_rectBannerCollapseNative")) {
    m._rectBannerCollapseNative = ReadRect(*f);
  }
  if (auto f = manager.Optional("_bannerPosition")) {
    m._bannerPosition = ReadChoice(
        *f, {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"});
  }
  if (auto f = manager.Optional("_bannerType")) {
    m._bannerType =
        ReadChoice(*f, {"ADAPTIVE", "BANNER", "MEDIUM_RECTANGLE", "IABBANNER", "LEADERBOARD"});
  }
  m._adTypeAppOpen = ReadAdKey(manager, "_adTypeAppOpen", "OPEN_AD_NATIVE");

  const FieldReader gate = root.Child("AdLoadingGate");
  s.adLoadingGate._minShowDelaySeconds =
      static_cast<float>(gate.NumberOr("_minShowDelaySeconds", 1));
  s.adLoadingGate._useWatchdog = gate.BoolOr("_useWatchdog", false);

  const FieldReader first = root.Child("FirstAd");
  s.firstAd.timeLoading = static_cast<float>(first.NumberOr("timeLoading", 15));
  s.firstAd.adTypeFirst = ReadAdKey(first, "adTypeFirst", "INTER_FORCE");
  s.firstAd.usePriorityAd = first.BoolOr("usePriorityAd", true);
  s.firstAd.adTypePriority = ReadAdKey(first, "adTypePriority", "INTER_OPEN");
  s.firstAd.stopRetryLoadAfterLoading = first.BoolOr("stopRetryLoadAfterLoading", false);

  const FieldReader ump = root.Child("UMP");
  if (auto f = ump.Optional("debugGeography")) {
    s.ump.debugGeography =
        ReadChoice(*f, {"Disabled", "EEA", "NotEEA", "RegulatedUSState", "Other"});
  }
  if (auto f = ump.Optional("testDeviceIds")) s.ump.testDeviceIds = ReadStringList(*f);

  const FieldReader af = root.Child("GameAppsFlyer");
  auto& a = s.appsFlyer;
  // Refuses the field whatever its value is, even an empty one, which leaves the environment as
  // the only source of the key.
  if (af.Has("devKey"))
    af.Child("devKey").Fail(
        "must not be stored in content; set it through "
        "the environment variable named by devKeyEnvironment");
  a.devKeyEnvironment = af.StringOr("devKeyEnvironment", a.devKeyEnvironment);
  // Must follow the line above, which settles the variable's name. getenv returns null for a
  // variable that is not set, and assigning null to a string is undefined, hence the test; the
  // load then goes on without a key.
  if (const char* key = std::getenv(a.devKeyEnvironment.c_str())) a.devKey = key;
  a.appIdAndroid = af.StringOr("appIdAndroid", "");
  a.appIdIOS = af.StringOr("appIdIOS", "");
  a.appID = af.StringOr("appID", "");
  a.enableRevenueThreshold = af.BoolOr("enableRevenueThreshold", true);
  a.defaultRevenueThreshold = af.NumberOr("defaultRevenueThreshold", 0.005);
  a.tier1RevenueThreshold = af.NumberOr("tier1RevenueThreshold", 0.01);
  if (auto f = af.Optional("tier1Countries")) a.tier1Countries = ReadStringList(*f);
}

// The value has already been read, and the key serves only to point the error at the right field.
// Zero is refused too. Where the caller's fallback is positive, as with 30 for
// InterAutoReloadTimer, a failure can only come from a value written in the file.
void RequirePositive(const FieldReader& node, std::string_view key, double value) {
  if (value <= 0) node.Child(key).Fail("must be greater than 0");
}

}  // namespace

SceneSettings SceneSettingsLoader::Load(const std::filesystem::path& file,
                                        const std::filesystem::path& mediaDir) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  SceneSettings s;

  ReadThemeLists(root.Child("GameManager"), s.gameManager);

  const FieldReader manager = root.Child("Manager");
  s.manager.IsLoading = manager.Child("IsLoading").Bool();
  s.manager.IsIngame = manager.BoolOr("IsIngame", true);
  s.manager.IsPopupUnlock = manager.Child("IsPopupUnlock").Bool();
  s.manager.InterAutoReloadTimer = manager.NumberOr("InterAutoReloadTimer", 30);
  RequirePositive(manager, "InterAutoReloadTimer", s.manager.InterAutoReloadTimer);
  // Together with the read above, which has no fallback, this makes true the only value the
  // content can give.
  if (!s.manager.IsLoading) manager.Child("IsLoading").Fail("must start true: launch waits for it");

  const FieldReader camera = root.Child("StageCamera");
  s.stageCamera.orthographicSize = static_cast<float>(camera.Child("orthographicSize").Number());
  s.stageCamera.aspect = static_cast<float>(camera.Child("aspect").Number());
  s.stageCamera.positionY = static_cast<float>(camera.NumberOr("positionY", 0));
  // Tests the stored float and not the number in the file, so a positive value too small for a
  // float, such as 1e-50, becomes 0 and is refused as well.
  RequirePositive(camera, "orthographicSize", s.stageCamera.orthographicSize);
  RequirePositive(camera, "aspect", s.stageCamera.aspect);

  const FieldReader grid = root.Child("GridInCamera");
  s.gridInCamera.padding = static_cast<float>(grid.NumberOr("padding", 0.2));
  s.gridInCamera.posYOffset = static_cast<float>(grid.Child("posYOffset").Number());
  s.gridInCamera.slotMarkers = grid.Child("slotMarkers").Int();
  if (s.gridInCamera.slotMarkers < 10) grid.Child("slotMarkers").Fail("must be at least 10");

  s.gameSpawn.GrayPrefab.path =
      ReadMediaPath(root.Child("GameSpawn").Child("GrayPrefab"), mediaDir);

  const FieldReader sound = root.Child("SoundPrefab");
  s.soundPrefab.outputGroup = sound.StringOr("outputGroup", "Loops");
  s.soundPrefab.priority = sound.IntOr("priority", 128);
  s.soundPrefab.spatialBlend = static_cast<float>(sound.NumberOr("spatialBlend", 0));

  if (auto f = root.Child("RaycastSystem").Optional("IngoreLayer")) {
    s.raycastSystem.IngoreLayer = ReadStringList(*f);
  }

  const FieldReader figure = root.Child("CharacterTemplate");
  // Both colours are read without a fallback, so the struct's white and grey do not stand in for
  // colours left out of the file.
  s.characterTemplate._activeColor = ReadColor(figure.Child("_activeColor"));
  s.characterTemplate._inactiveColor = ReadColor(figure.Child("_inactiveColor"));

  const FieldReader game = root.Child("GameUICanvas");
  s.gameUICanvas.SpaceTimeButton = static_cast<float>(game.NumberOr("SpaceTimeButton", 0.6));
  s.gameUICanvas.offScaleSpeed = static_cast<float>(game.NumberOr("offScaleSpeed", 0.2));
  s.gameUICanvas.gameCameraPositionY =
      static_cast<float>(game.NumberOr("gameCameraPositionY", 0.85));

  ReadHome(root.Child("HomeUICanvas"), s.homeUICanvas);
  ReadPopups(root.Child("PopupUICanvas").Child("PopupCanvas"), mediaDir, s.popupUICanvas);

  const FieldReader tutorial = root.Child("TutorialSystem");
  s.tutorial._isTutorial = tutorial.BoolOr("_isTutorial", true);
  s.tutorial._autoDelay = static_cast<float>(tutorial.NumberOr("_autoDelay", 20));
  RequirePositive(tutorial, "_autoDelay", s.tutorial._autoDelay);
  s.tutorial.hand.path = ReadMediaPath(tutorial.Child("hand"), mediaDir);

  const FieldReader loading = root.Child("LoadingAdsText");
  s.loadingAdsText.baseText = loading.StringOr("baseText", "Loading Ads");
  s.loadingAdsText.dotInterval = static_cast<float>(loading.NumberOr("dotInterval", 0.4));
  s.loadingAdsText.maxDots = loading.IntOr("maxDots", 3);

  const FieldReader ads = root.Child("GameAds");
  s.gameAds.rateAfterIngameSeconds = static_cast<float>(ads.NumberOr("rateAfterIngameSeconds", 20));

  const FieldReader store = root.Child("Store").Child("pageUrl");
  s.storePageUrl = store.NonEmptyString();
  // rfind with position 0 can match only at the very start, which makes it a prefix test. The
  // comparison is exact, so leading spaces or capitals in the scheme are refused.
  if (s.storePageUrl.rfind("https://", 0) != 0) store.Fail("must be an https:// address");

  ReadAdKit(root, s);
  return s;
}
