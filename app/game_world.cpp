/*
 * Assembles the playable game in one constructor whose order of steps carries the dependencies.
 * Content is loaded first, since later steps read it or keep pointers into it; then come the SDK
 * services, the managers, the stage, the screens with popups and mixes, the ad kit, the launch and
 * the SDK views. Each step leaves results in members that later ones pick up, such as the stage
 * camera or the loading canvas. At run time the object reports whether a closable ad is on top,
 * which the mix controls and the keyboard layers ask. The destructor undoes layers and scene while
 * the content still lives.
 */
#include "app/game_world.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "adkit/appsflyer/apps_flyer_settings.h"
#include "adkit/appsflyer/game_apps_flyer.h"
#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/ad_loading_panel.h"
#include "adkit/main/ads_scriptable_obj.h"
#include "adkit/main/torvin_ads_first.h"
#include "adkit/main/torvin_ads_manager.h"
#include "app/audio_managers.h"
#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "base/event/game_event.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/audio/audio_system.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/content/content_json.h"
#include "game/mix/mix_controls.h"
#include "game/screens/loading_ads_text.h"
#include "game/screens/loading_canvas.h"
#include "game/services/firebase_manager.h"
#include "game/services/game_ads.h"
#include "game/services/ump.h"
#include "game/session/manager.h"
#include "game/stage/raycast_system.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/adnetwork/ad_network_view.h"
#include "sdk/analytics/firebase.h"
#include "sdk/attribution/apps_flyer.h"
#include "sdk/consent/consent_dialog_view.h"
#include "sdk/consent/consent_sdk.h"
#include "sdk/java/java_bridge.h"
#include "sdk/review/in_app_review.h"
#include "sdk/review/review_dialog_view.h"

namespace fs = std::filesystem;
using TVKit::Ads::Main::AD_TYPE;

namespace {

// A name that does not parse is no error: the caller's fallback takes its place. An unknown
// _adTypeAppOpen, for example, ends up as OPEN_AD_NATIVE.
AD_TYPE AdKey(const std::string& name, AD_TYPE fallback) {
  return TVKit::Ads::Main::ParseAdType(name).value_or(fallback);
}

// The match is exact and case-sensitive, so "EEA" selects the region while "eea", an empty string
// or a misspelling all end in Disabled.
sdk::consent::DebugGeography Geography(const std::string& name) {
  using G = sdk::consent::DebugGeography;
  if (name == "EEA") return G::EEA;
  if (name == "NotEEA") return G::NotEEA;
  if (name == "RegulatedUSState") return G::RegulatedUSState;
  if (name == "Other") return G::Other;
  return G::Disabled;
}

// Where a banner goes: a node at the top middle of the screens' canvas, `area` giving its offset
// from the top edge and its size in canvas units, clear of the buttons in the corners.
engine::RectTransform& BannerArea(engine::Scene& scene, engine::Canvas& canvas,
                                  const std::string& name, const ScreenRect& area) {
  // The y offset is negated because the area counts downwards from the top edge while the canvas
  // counts upwards. Anchor and pivot are both the top middle, so the offset moves the node's own
  // top edge: an area with y 20 and height 100 covers 20 to 120 units below the top of the canvas.
  return engine::UiKit(scene).Node(
      name, &canvas.Object(),
      engine::Place::At({area.x, -area.y}, {area.width, area.height}, {0.5f, 1.0f})
          .Pivot({0.5f, 1.0f}));
}

}  // namespace

GameWorld::GameWorld(engine::Engine& engine, const fs::path& contentDir, GameWorldSettings settings)
    : engine_(engine), contentDir_(contentDir) {
  auto* audio = engine.GetService<engine::AudioSystem>();
  auto* paths = engine.GetService<engine::Paths>();
  // Checked before anything is changed on the engine or built in the scene. A constructor that
  // throws gets no destructor call, so the cleanup in ~GameWorld would not run for it. The build
  // steps below rely on this check and use both services without testing them again.
  if (!audio || !paths) throw std::logic_error("GameWorld needs the audio system and the paths");
  // The content's own maps first; a clip that came without one is analysed off this thread.
  audio->BeatMaps().SetShippedDirectory(contentDir / "beatmaps");
  audio->BeatMaps().SetDirectory(paths->BeatMapDir());
  audio->BeatMaps().SetBackgroundAnalysis(true);
  // Unlike the two services above, the font library is optional; without it the game is still
  // built.
  if (auto* fonts = engine.GetService<engine::FontLibrary>()) fonts->KeepIn(paths->LabelDir());
  // Must stay ahead of the build steps: the recipes take addresses inside content_, so it may not
  // be reassigned or moved once they have run.
  content_ = GameContentLoader::Load(contentDir, contentDir);

  // The order from here matters. BuildScreens needs stage.camera from the stage, MixScreensBuilder
  // needs the finished screens, and BuildLaunch needs both the manager and the loading canvas.
  InstallSdks(settings);
  BuildManagers();
  stage = StageScene::Build(engine, content_, contentDir, nullptr);
  BuildScreens();
  mixes = MixScreensBuilder::Build(engine_.GetScene(), screens, contentDir_);
  if (mixes.controls) {
    mixes.controls->program = settings.program;
    mixes.controls->contentDir = contentDir_;
    // Asked afresh at each call, so it may be set before the ad views exist: until BuildSdkViews
    // runs both view pointers are null and the answer is false. It captures this, which holds
    // because the destructor clears the scene before the object goes.
    mixes.controls->screenCovered = [this] { return FullScreenAdShown(); };
  }
  BuildAdKit();
  BuildLaunch();
  BuildSdkViews();
  engine::Log::Info("[GameWorld] {} characters, {} themes", content_.catalog.Characters.size(),
                    content_.scene.homeUICanvas.offeredThemes.size());
}

// The layers go first, because their callbacks capture this and look into views that Clear() is
// about to destroy. Members are destroyed only after this body, so content_ is still intact while
// the scene's components go. The engine itself must outlive this object.
GameWorld::~GameWorld() {
  if (auto* events = engine_.GetService<engine::EventSystem>())
    for (int id : inputLayers_) events->Layers().RemoveLayer(id);
  // The scene's components point into the content this object owns.
  engine_.GetScene().Clear();
}

bool GameWorld::FullScreenAdShown() const {
  // Full-screen ads have a close button; banners have none and never block play.
  return ClosableAd() != nullptr;
}

// A service already present on the engine is kept, and then the matching part of the settings has
// no effect. A caller can therefore install a differently configured one before building the
// world. The members are borrowed pointers; the engine holds the services.
void GameWorld::InstallSdks(const GameWorldSettings& settings) {
  // The native overlays are drawn by the in-process plug-in stand-in.
  sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
  adNetwork = engine_.GetService<sdk::adnetwork::AdNetwork>();
  if (!adNetwork)
    adNetwork = &engine_.AddService<sdk::adnetwork::AdNetwork>(engine_, settings.adNetwork);
  // Copies, because the settings are const and automatic answers override one field in each. The
  // overrides reach only services created below: a ConsentSdk that was already installed keeps its
  // own form choice.
  sdk::consent::ConsentSdkSettings consent = settings.consent;
  sdk::review::ReviewSettings reviewSettings = settings.review;
  // Unattended runs answer the forms at once.
  if (settings.autoAnswerDialogs) {
    consent.formChoice = sdk::consent::UserChoice::Consent;
    reviewSettings.answer = sdk::review::ReviewSettings::Answer::Rate;
  }
  consentSdk = engine_.GetService<sdk::consent::ConsentSdk>();
  if (!consentSdk) consentSdk = &engine_.AddService<sdk::consent::ConsentSdk>(engine_, consent);
  attribution = engine_.GetService<sdk::attribution::AppsFlyer>();
  if (!attribution) attribution = &engine_.AddService<sdk::attribution::AppsFlyer>(engine_);
  analytics = engine_.GetService<sdk::analytics::Firebase>();
  if (!analytics) analytics = &engine_.AddService<sdk::analytics::Firebase>(engine_);
  review = engine_.GetService<sdk::review::InAppReview>();
  if (!review) review = &engine_.AddService<sdk::review::InAppReview>(engine_, reviewSettings);
}

void GameWorld::BuildManagers() {
  engine::Scene& scene = engine_.GetScene();
  // The storage paths have to be set before the managers object is activated, since the controller
  // reads the saved records when it wakes.
  RuntimeStorageData::SetUpPaths(engine_.GetService<engine::Paths>()->PersistentDataPath());
  // The records and the event bus are static stores of the game's API: they go with this
  // engine, so a process that builds a game again (the tests, a relaunch) starts clean.
  engine_.AddTeardownListener(&RuntimeStorageData::Player, &RuntimeStorageData::Reset);
  engine_.AddTeardownListener(&GameEvent::OnUITheme, &GameEvent::ClearAll);
  auto* audio = engine_.GetService<engine::AudioSystem>();

  // The application controller wakes first: it reads the records the screens are built from.
  engine::SceneObject& managers = scene.CreateObject("Managers");
  // The object is kept inactive while its components are added and filled in, so that they wake at
  // SetActive(true) with their fields set. Activating it earlier would let them wake on default
  // values. The other objects built this way in this class follow the same rule.
  managers.SetActive(false);
  manager = &managers.AddComponent<Manager>();
  const auto& m = content_.scene.manager;
  manager->IsLoading = m.IsLoading;
  manager->IsIngame = m.IsIngame;
  manager->IsPopupUnlock = m.IsPopupUnlock;
  manager->InterAutoReloadTimer = m.InterAutoReloadTimer;
  const AudioManagers audioManagers = AudioManagers::Add(managers, content_, audio->Clips());
  music = audioManagers.music;
  sound = audioManagers.sound;
  firebase = &managers.AddComponent<FirebaseManager>();
  managers.SetActive(true);

  // A separate object, activated after the managers, so the controller and the audio managers are
  // already awake when this component wakes.
  engine::SceneObject& ads = scene.CreateObject("GameAds");
  ads.SetActive(false);
  gameAds = &ads.AddComponent<GameAds>();
  gameAds->rateAfterIngameSeconds = content_.scene.gameAds.rateAfterIngameSeconds;
  ads.SetActive(true);
}

// Builds three objects in turn: the loading gate, the ads manager and the services for consent and
// attribution. Each one is activated before the next is created, so the gate is awake by the time
// the manager wakes.
void GameWorld::BuildAdKit() {
  engine::Scene& scene = engine_.GetScene();
  const auto& s = content_.scene;

  engine::SceneObject& gateObject = scene.CreateObject("AdLoadingGate");
  gateObject.SetActive(false);
  gate = &gateObject.AddComponent<TVKit::Ads::Main::AdLoadingGate>();
  gate->_minShowDelaySeconds = s.adLoadingGate._minShowDelaySeconds;
  gate->_useWatchdog = s.adLoadingGate._useWatchdog;
  // The gate holds the panel as a scene object, so the panel component is looked up again below to
  // reach its title. If the component or the title is missing, the waiting panel simply goes
  // without its dots.
  gate->loadingPanel = &TVKit::Ads::Main::AdLoadingPanel::Create(scene, &gateObject);
  // Its title counts dots while it waits, so a frozen game still shows that it is working.
  if (auto* panel = gate->loadingPanel->GetComponent<TVKit::Ads::Main::AdLoadingPanel>();
      panel && panel->title) {
    auto& dots = panel->title->Object().AddComponent<LoadingAdsText>();
    dots.label = panel->title;
    dots.baseText = s.loadingAdsText.baseText;
    dots.dotInterval = s.loadingAdsText.dotInterval;
    dots.maxDots = s.loadingAdsText.maxDots;
  }
  gateObject.SetActive(true);

  engine::SceneObject& managerObject = scene.CreateObject("TorvinAdsManager");
  managerObject.SetActive(false);
  ads = &managerObject.AddComponent<TVKit::Ads::Main::TorvinAdsManager>();
  // The manager gets its own object constructed from content_.ads, held by a shared pointer, and
  // not a pointer into content_ as the screens do.
  ads->adsData = std::make_shared<TVKit::Ads::Main::AdsScriptableObj>(content_.ads);
  const auto& t = s.torvinAdsManager;
  ads->_useAllNative = t._useAllNative;
  ads->_creativeMode = t._creativeMode;
  ads->testDeviceIds = t.testDeviceIds;
  // Only the exact word "Bottom" moves the banner down; any other value, an empty one included,
  // means the top.
  ads->_bannerPosition = t._bannerPosition == "Bottom" ? sdk::adnetwork::AdPosition::Bottom
                                                       : sdk::adnetwork::AdPosition::Top;
  ads->_adTypeAppOpen = AdKey(t._adTypeAppOpen, AD_TYPE::OPEN_AD_NATIVE);
  // The banner areas live on an overlay canvas, where world units are screen pixels, as the
  // manager measures them.
  auto& bannerCanvas = scene.CreateObject("BannerCanvas").AddComponent<engine::Canvas>();
  bannerCanvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
  // Both areas must be assigned before the manager object is activated below, like its other
  // fields.
  ads->_rectBannerNative =
      &BannerArea(scene, bannerCanvas, "RectBannerNative", t._rectBannerNative);
  ads->_rectBannerCollapseNative =
      &BannerArea(scene, bannerCanvas, "RectBannerCollapseNative", t._rectBannerCollapseNative);
  managerObject.SetActive(true);

  // Consent, attribution: the game's consent component and the attribution component live on
  // one screen object.
  engine::SceneObject& services = scene.CreateObject("Services");
  services.SetActive(false);
  ump = &services.AddComponent<UMP>();
  ump->debugGeography = Geography(s.ump.debugGeography);
  ump->testDeviceIds = s.ump.testDeviceIds;
  appsFlyer = &services.AddComponent<TVKit::Ads::GameAppsFlyer>();
  // Two sources are layered here. The settings loaded from the data folder are applied first, then
  // the content overrides them, but for strings and the country list only where it has a value.
  // With an empty devKey and a filled appID in the content, the loaded devKey stays and appID is
  // replaced.
  TVKit::Ads::AppsFlyerSettings::Load(engine_.GetService<engine::Paths>()->PersistentDataPath())
      .ApplyTo(*appsFlyer);
  const auto& a = s.appsFlyer;
  if (!a.devKey.empty()) appsFlyer->devKey = a.devKey;
  if (!a.appIdAndroid.empty()) appsFlyer->appIdAndroid = a.appIdAndroid;
  if (!a.appIdIOS.empty()) appsFlyer->appIdIOS = a.appIdIOS;
  if (!a.appID.empty()) appsFlyer->appID = a.appID;
  // The flag and the two thresholds have no empty state to test, so the content's values replace
  // the loaded ones in every case.
  appsFlyer->enableRevenueThreshold = a.enableRevenueThreshold;
  appsFlyer->defaultRevenueThreshold = a.defaultRevenueThreshold;
  appsFlyer->tier1RevenueThreshold = a.tier1RevenueThreshold;
  if (!a.tier1Countries.empty()) appsFlyer->tier1Countries = a.tier1Countries;
  services.SetActive(true);
}

// The recipes are temporaries, but what they point to are members of this object: content_ and
// screenAds_. The popups are built on the finished screens, so the second build cannot move ahead
// of the first.
void GameWorld::BuildScreens() {
  ScreensRecipe recipe;
  recipe.settings = &content_.scene;
  recipe.mediaDir = contentDir_;
  recipe.stageCamera = stage.camera;
  recipe.ads = &screenAds_;
  recipe.translations = &content_.translations;
  screens = ScreensBuilder::Build(engine_.GetScene(), recipe);

  PopupsRecipe popupRecipe;
  popupRecipe.mediaDir = contentDir_;
  popupRecipe.ads = &screenAds_;
  popupRecipe.dailyRewards = &content_.dailyRewards;
  popups = PopupsBuilder::Build(screens, popupRecipe);
}

void GameWorld::BuildLaunch() {
  // The start-up bar belongs to the application controller; the first-ad component on the
  // same screen starts the ad kit and ends the loading phase through the game's handler.
  manager->loadingCanvas = screens.loadingCanvas;
  // Without a loading canvas there is no first-ad component either: firstAd stays null and nothing
  // here will call OnCompleteAdFirst, so users of firstAd have to allow for null.
  if (!screens.loadingCanvas) return;
  engine::Scene& scene = engine_.GetScene();
  engine::SceneObject& screen = screens.loadingCanvas->Object();

  engine::Text& label = engine::UiKit(scene).Label(
      "TxtLoadingPercent", &screen, engine::Place::At({0, -360}, {400, 60}), "", {.fontSize = 40});

  engine::SceneObject& holder = scene.CreateObject("TorvinAdsFirst", &screen);
  holder.SetActive(false);
  firstAd = &holder.AddComponent<TVKit::Ads::Main::TorvinAdsFirst>();
  const auto& f = content_.scene.firstAd;
  firstAd->txtLoadingPercent = &label;
  firstAd->timeLoading = f.timeLoading;
  // The two ad types have different fallbacks: an unreadable first type becomes INTER_FORCE, an
  // unreadable priority type INTER_OPEN.
  firstAd->adTypeFirst = AdKey(f.adTypeFirst, AD_TYPE::INTER_FORCE);
  firstAd->usePriorityAd = f.usePriorityAd;
  firstAd->adTypePriority = AdKey(f.adTypePriority, AD_TYPE::INTER_OPEN);
  firstAd->stopRetryLoadAfterLoading = f.stopRetryLoadAfterLoading;
  // The instance is looked up when loading ends, not captured now, so the listener does nothing if
  // GameAds is gone by then.
  firstAd->onEndLoading.AddListener([] {
    if (GameAds::Instance) GameAds::Instance->OnCompleteAdFirst();
  });
  holder.SetActive(true);
}

namespace {

// Null unless the panel is shown, has a close button and that button is active along with its
// parents. A shown ad whose button is still hidden therefore does not count as closable.
engine::Button* CloseButtonOf(const sdk::adnetwork::TestAdPanel& panel) {
  engine::Button* close = panel.CloseButton();
  return panel.Shown() && close && close->Object().ActiveInHierarchy() ? close : nullptr;
}

}  // namespace

// Walks from the topmost panel down and returns the first usable close button. The loop tests i
// before lowering it, so a count of 3 visits 2, 1, 0 and a count of 0 visits nothing, without the
// unsigned index wrapping. Both views may still be null while the world is being built.
engine::Button* GameWorld::ClosableAd() const {
  // The network's view draws above the native overlays; each draws its panels bottom to top.
  if (adNetworkView)
    for (size_t i = adNetworkView->ShownCount(); i-- > 0;)
      if (engine::Button* close = CloseButtonOf(adNetworkView->Panel(i))) return close;
  // All overlay slots are walked here, not only the shown ones; CloseButtonOf passes over those
  // that are not showing.
  if (nativeOverlayView)
    for (size_t i = VKit::Monetize::Ads::NativeOverlayView::kMaxOverlays; i-- > 0;)
      if (engine::Button* close = CloseButtonOf(nativeOverlayView->Panel(i))) return close;
  return nullptr;
}

// Each layer has a sorting order, a test for whether it is up, and a key handler. The returned ids
// are kept so the destructor can remove the layers; without an event system the list stays empty
// and there is nothing to remove.
void GameWorld::AddInputLayers() {
  auto* events = engine_.GetService<engine::EventSystem>();
  if (!events) return;
  engine::InputLayers& layers = events->Layers();
  // A closable ad closes from the keyboard as its close button does.
  inputLayers_.push_back(layers.AddLayer(
      {sdk::adnetwork::AdNetworkView::kSortingOrder, [this] { return ClosableAd() != nullptr; },
       [this](const engine::Input::KeyPress& press) {
         using engine::KeyCode;
         const bool closeKey = press.key == KeyCode::Escape || press.key == KeyCode::Return ||
                               press.key == KeyCode::KeypadEnter || press.key == KeyCode::Space;
         // Key repeats are ignored so that one long press closes one ad. With two ads stacked,
         // holding Escape closes the upper one, and the lower one needs a fresh press.
         if (press.repeat || !closeKey) return;
         if (engine::Button* close = ClosableAd()) close->Press();
       }}));
  // The waiting panel before an ad: the game is frozen and waits with it.
  inputLayers_.push_back(layers.AddLayer({TVKit::Ads::Main::AdLoadingPanel::kSortingOrder,
                                          [this] { return gate && gate->IsAdShowing(); },
                                          {}}));
  inputLayers_.push_back(layers.AddLayer({sdk::review::ReviewDialogView::kSortingOrder,
                                          [this] { return reviewView && reviewView->Shown(); },
                                          {}}));
  inputLayers_.push_back(layers.AddLayer({sdk::consent::ConsentDialogView::kSortingOrder,
                                          [this] { return consentView && consentView->Shown(); },
                                          {}}));
}

// Runs last, so the services and the stage camera are in place. The input layers are added after
// the views because their tests read these pointers.
void GameWorld::BuildSdkViews() {
  engine::Scene& scene = engine_.GetScene();
  nativeOverlayView = &scene.CreateObject("NativeOverlayView")
                           .AddComponent<VKit::Monetize::Ads::NativeOverlayView>();
  adNetworkView =
      &scene.CreateObject("AdNetworkView").AddComponent<sdk::adnetwork::AdNetworkView>();
  consentView =
      &scene.CreateObject("ConsentDialogView").AddComponent<sdk::consent::ConsentDialogView>();
  reviewView =
      &scene.CreateObject("ReviewDialogView").AddComponent<sdk::review::ReviewDialogView>();
  // Touches on the stage reach the placed figures through the stage camera.
  auto& raycast = scene.CreateObject("RaycastSystem").AddComponent<RaycastSystem>();
  raycast.RaycastCamera = stage.camera;
  AddInputLayers();
}
