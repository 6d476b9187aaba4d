// The whole game in one scene, as the player gets it: the application controller with its
// start-up loading bar, the audio managers, the stage, the screens and popups, the game's ad
// moments and rating prompt, the consent component, analytics and attribution, and the ad kit
// (manager, loading gate, first ad at launch) over the SDK stand-ins with their desktop views.
// Built by the binary and by the whole-game scenario tests; owns the loaded content, so it
// must outlive every frame it is used in. Main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "app/stage_scene.h"
#include "engine/core/engine.h"
#include "game/content/game_content.h"
#include "game/scene/mix_screens_builder.h"
#include "game/scene/popups_builder.h"
#include "game/scene/screens_builder.h"
#include "game/screens/torvin_screen_ads.h"
#include "sdk/adnetwork/ad_network_settings.h"
#include "sdk/consent/consent_sdk_settings.h"
#include "sdk/review/review_settings.h"

namespace engine {
class Button;
}
class Manager;
class MusicManager;
class SoundManager;
class FirebaseManager;
class GameAds;
class UMP;
namespace TVKit::Ads {
class GameAppsFlyer;
}
namespace TVKit::Ads::Main {
class TorvinAdsManager;
class AdLoadingGate;
class TorvinAdsFirst;
}  // namespace TVKit::Ads::Main
namespace VKit::Monetize::Ads {
class NativeOverlayView;
}
namespace sdk::adnetwork {
class AdNetwork;
class AdNetworkView;
}  // namespace sdk::adnetwork
namespace sdk::consent {
class ConsentSdk;
class ConsentDialogView;
}  // namespace sdk::consent
namespace sdk::attribution {
class AppsFlyer;
}
namespace sdk::analytics {
class Firebase;
}
namespace sdk::review {
class InAppReview;
class ReviewDialogView;
}  // namespace sdk::review

// How the outside services behave. The defaults are the desktop game's: the ad network calls
// back on its own threads (paced by the fixed-step clock in headless runs), ads that fill, a
// consent form and a review dialog the player answers.
struct GameWorldSettings {
  sdk::adnetwork::AdNetworkSettings adNetwork;
  sdk::consent::ConsentSdkSettings consent;
  sdk::review::ReviewSettings review;
  // The stand-ins answer their own dialogs (headless runs and tests): consent is given and the
  // review dialog rates. Otherwise the player answers them on screen.
  bool autoAnswerDialogs = false;
  // The game's own program, run again to make a mix's video; empty: no video from the game.
  std::filesystem::path program;
};

class GameWorld {
 public:
  // The engine must already have the platform services, the audio system and a render target.
  // Throws ContentError (naming the file and the field) when the content does not load.
  GameWorld(engine::Engine& engine, const std::filesystem::path& contentDir,
            GameWorldSettings settings = {});
  ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  [[nodiscard]] const GameContent& Content() const { return content_; }
  // The close button of the topmost full-screen ad on screen, or null (banners have none).
  [[nodiscard]] engine::Button* ClosableAd() const;
  [[nodiscard]] const std::filesystem::path& ContentDir() const { return contentDir_; }
  // True while a full-screen ad (one with a close button) covers the game.
  [[nodiscard]] bool FullScreenAdShown() const;

  StageScene stage;
  BuiltScreens screens;
  BuiltPopups popups;
  BuiltMixScreens mixes;

  Manager* manager = nullptr;
  MusicManager* music = nullptr;
  SoundManager* sound = nullptr;
  FirebaseManager* firebase = nullptr;
  UMP* ump = nullptr;
  GameAds* gameAds = nullptr;
  TVKit::Ads::GameAppsFlyer* appsFlyer = nullptr;
  TVKit::Ads::Main::TorvinAdsManager* ads = nullptr;
  TVKit::Ads::Main::AdLoadingGate* gate = nullptr;
  TVKit::Ads::Main::TorvinAdsFirst* firstAd = nullptr;

  sdk::adnetwork::AdNetwork* adNetwork = nullptr;
  sdk::consent::ConsentSdk* consentSdk = nullptr;
  sdk::attribution::AppsFlyer* attribution = nullptr;
  sdk::analytics::Firebase* analytics = nullptr;
  sdk::review::InAppReview* review = nullptr;
  // The stand-ins' pictures on the desktop.
  VKit::Monetize::Ads::NativeOverlayView* nativeOverlayView = nullptr;
  sdk::adnetwork::AdNetworkView* adNetworkView = nullptr;
  sdk::consent::ConsentDialogView* consentView = nullptr;
  sdk::review::ReviewDialogView* reviewView = nullptr;

 private:
  void InstallSdks(const GameWorldSettings& settings);
  void BuildManagers();
  void BuildAdKit();
  void BuildScreens();
  void BuildLaunch();
  void BuildSdkViews();
  // The ads, the gate's panel and the platform's dialogs as input layers.
  void AddInputLayers();

  engine::Engine& engine_;
  std::filesystem::path contentDir_;
  GameContent content_;
  TorvinScreenAds screenAds_;
  std::vector<int> inputLayers_;
};
