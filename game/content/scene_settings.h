// The values the scene sets on its components (content/scene.json): theme lists, stage layout,
// timings, the store page, the ad kit's editor values. Loaded once at start-up on the main thread;
// the composition root copies each group onto its component.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/content/asset_ref.h"
#include "game/content/game_style.h"

struct ColorRGBA {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const ColorRGBA&, const ColorRGBA&) = default;
};

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct SceneSettings {
  struct GameManagerSettings {
    GameStyle Style = GameStyle::Normal;
    int NumberOfCharacter = 7;
    std::string State = "Stop";
    std::vector<GameStyle> GameDefaults;
    std::vector<GameStyle> GameCustoms;
  } gameManager;

  struct ManagerSettings {
    bool IsLoading = true;
    bool IsIngame = true;
    bool IsPopupUnlock = true;
    double InterAutoReloadTimer = 30;
  } manager;

  // The stage camera that the slot rows fill; also the touch and control-panel camera.
  struct StageCameraSettings {
    float orthographicSize = 5;
    float aspect = 16.0f / 9.0f;
    float positionY = 0;
  } stageCamera;

  struct GridInCameraSettings {
    float padding = 0.2f;
    float posYOffset = 0;
    int slotMarkers = 10;
  } gridInCamera;

  struct GameSpawnSettings {
    TemplateRef GrayPrefab;  // the slot placeholder with its "Normal" and "Horror" looks
  } gameSpawn;

  // The loop player template's audio source.
  struct SoundPrefabSettings {
    std::string outputGroup = "Loops";
    int priority = 128;
    float spatialBlend = 0;
  } soundPrefab;

  struct RaycastSettings {
    std::vector<std::string> IngoreLayer;
  } raycastSystem;

  struct CharacterTemplateSettings {
    ColorRGBA _activeColor;
    ColorRGBA _inactiveColor{0.35f, 0.35f, 0.35f, 1};
  } characterTemplate;

  struct GameUICanvasSettings {
    float SpaceTimeButton = 0.6f;
    float offScaleSpeed = 0.2f;
    float gameCameraPositionY = 0.85f;  // AdjustImagePosition
  } gameUICanvas;

  struct HomeUICanvasSettings {
    std::vector<std::string> _btnModes;    // the theme buttons in order, by mode name
    std::vector<GameStyle> offeredThemes;  // the themes of those buttons, same order
  } homeUICanvas;

  struct PopupSettings {
    std::string popup;           // "Unlock", "Setting", "Checkin", "Complete", "UnlockOnce"
    std::string popupAnimation;  // "None", "Punch", "MoveToUp", "MoveToRight"
    PictureRef panel;
  };
  std::vector<PopupSettings> popupUICanvas;

  struct TutorialSettings {
    bool _isTutorial = true;
    float _autoDelay = 20;
    PictureRef hand;
  } tutorial;

  struct LoadingSettings {
    std::string baseText = "Loading Ads";
    float dotInterval = 0.4f;
    int maxDots = 3;
  } loadingAdsText;

  struct GameAdsSettings {
    float rateAfterIngameSeconds = 20;
  } gameAds;

  std::string storePageUrl;

  struct TorvinAdsManagerSettings {
    bool _useAllNative = true;
    bool _creativeMode = false;
    std::vector<std::string> testDeviceIds;
    ScreenRect _rectBannerNative;
    ScreenRect _rectBannerCollapseNative;
    std::string _bannerPosition = "Top";
    std::string _bannerType = "ADAPTIVE";
    std::string _adTypeAppOpen = "OPEN_AD_NATIVE";
  } torvinAdsManager;

  struct AdLoadingGateSettings {
    float _minShowDelaySeconds = 1;
    bool _useWatchdog = false;
  } adLoadingGate;

  struct FirstAdSettings {
    float timeLoading = 15;
    std::string adTypeFirst = "INTER_FORCE";
    bool usePriorityAd = true;
    std::string adTypePriority = "INTER_OPEN";
    bool stopRetryLoadAfterLoading = false;
  } firstAd;

  struct ConsentSettings {
    std::string debugGeography = "Disabled";
    std::vector<std::string> testDeviceIds;
  } ump;

  struct AppsFlyerSettings {
    // The developer key belongs to the app owner's account: it is never committed. It comes from
    // the environment variable named here, and stays empty when that is not set.
    std::string devKeyEnvironment = "LOOPSTAGE_APPSFLYER_DEV_KEY";
    std::string devKey;
    std::string appIdAndroid;
    std::string appIdIOS;
    std::string appID;
    bool enableRevenueThreshold = true;
    double defaultRevenueThreshold = 0.005;
    double tier1RevenueThreshold = 0.01;
    std::vector<std::string> tier1Countries;
  } appsFlyer;
};

class SceneSettingsLoader {
 public:
  // Media paths are relative to `mediaDir`.
  [[nodiscard]] static SceneSettings Load(const std::filesystem::path& file,
                                          const std::filesystem::path& mediaDir);
};

// The nine theme buttons: mode name recorded by the button and the theme it starts.
struct ThemeButton {
  std::string_view modeName;
  GameStyle style;
};
inline constexpr std::array<ThemeButton, 9> kThemeButtons = {{
    {"SingleNormalBeat - 1", GameStyle::Normal},
    {"SingleHorrorBeat - 2", GameStyle::Horror},
    {"SingleHumanBeat - 3", GameStyle::Battle_Single},
    {"BattleBeat_Solo", GameStyle::Battle},
    {"SingleMonsterBeat - 4", GameStyle::Monster},
    {"SingleMonsterBeat - 5", GameStyle::Monstrous},
    {"SingleMonsterBeat - 6", GameStyle::ItalianBrainrot},
    {"SingleKpopBeat - 7", GameStyle::Kpop},
    {"SinglePoppyPlaytimeBeat - 8", GameStyle::PoppyPlaytime},
}};
