// Test fixture for the ads manager: a headless engine with the ad network stand-in in
// deterministic delivery, a loading gate with its panel, and a manager whose consent allows
// ads at once. Inner units are scripted (their load results are delivered through the
// main-thread queue at a later frame, as the stand-ins deliver theirs) unless a test asks for
// the real network units.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adkit/admob/google_ads_config.h"
#include "adkit/admob/google_ads_mediation.h"
#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/at_tracking_manager.h"
#include "adkit/main/torvin_ads_manager.h"
#include "adkit/runtime/i_ads_banner.h"
#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/i_consent_provider.h"
#include "adkit/torvin/torvin_ads_banner.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "sdk/adnetwork/ad_network.h"
#include "sdk/java/java_bridge.h"

namespace TVKit::Ads::Main {

// Reaches the queue for states the public operations cannot build.
struct TorvinAdsManagerTestAccess {
  static void Enqueue(TorvinAdsManager& m, AD_TYPE type, std::function<void()> action) {
    m.pendingAdRequests_.emplace_back(type, std::move(action));
  }
};

}  // namespace TVKit::Ads::Main

namespace TVKit::Ads::testing {

using Main::AD_TYPE;

// Goes through the current engine, so a fixture must be alive when this is called.
inline int64_t FrameNow() {
  return engine::Engine::Current()->GetClock().FrameCount();
}
// Real time keeps advancing while the time scale is 0, so delays can be measured and time limits
// run out while the game is frozen.
inline double RealNow() {
  return engine::Engine::Current()->GetClock().RealTimeSinceStartup();
}

// Consent that allows ads once asked (or never, when told so).
class InstantConsent final : public IConsentProvider {
 public:
  // Read at each CanRequestAds call. To refuse consent from the start, clear it before Initialize.
  bool allow = true;
  int requests = 0;
  EventSource<>& OnDismissed() override { return dismissed; }
  // Raises the dismissal before returning, whatever `allow` says. A listener that subscribes after
  // this call has missed it.
  void RequestConsent() override {
    ++requests;
    dismissed.Invoke();
  }
  bool CanRequestAds() override { return allow; }
  Event<> dismissed;
};

// Load results come `loadFrames` frames after Load() (never with -1); Finish ends a show.
struct ScriptedLoads {
  // With 3, a Load at frame 100 is answered at frame 103. With -1, `loading` stays set, so later
  // Load calls start nothing either.
  int loadFrames = 3;
  bool loadSucceeds = true;
  bool loading = false;
  bool loaded = false;
  int loads = 0;
  template <typename Self>
  void StartLoad(Self* self) {
    // Counted before the guard, so `loads` is the number of Load calls, including those ignored
    // because a load is running or done. A test expecting 1 therefore also rules out redundant
    // calls.
    ++loads;
    if (loading || loaded) return;
    loading = true;
    if (loadFrames < 0) return;
    // The queued result can outlive the unit. The lambda holds a weak pointer beside the raw
    // `self` and gives up once the unit's token is gone.
    auto alive = self->alive;
    engine::Engine::Current()->Dispatcher().PostAtFrame(FrameNow() + loadFrames, [self, alive] {
      if (alive.expired()) return;
      // `loadSucceeds` is read at delivery, so a test may still change the outcome while the load
      // is pending.
      self->CompleteLoad(self->loadSucceeds);
    });
  }
};

// A full-screen unit driven by the test: Load is answered by StartLoad's queued result, Show keeps
// the callback, and the ad stays up until the test calls Finish.
class ScriptedInterstitial final : public IAdsInterstitial, public ScriptedLoads {
 public:
  Event<> adShow{Event<>::kPrefilled}, loadFailed{Event<>::kPrefilled},
      loadSucceed{Event<>::kPrefilled}, closed{Event<>::kPrefilled};
  // The unit is the sole owner of the token, so its destruction expires `alive`. The token must be
  // declared first because `alive` is initialised from it.
  std::shared_ptr<char> token = std::make_shared<char>(0);
  std::weak_ptr<char> alive = token;
  BoolCallback pending;
  bool showing = false;
  int shows = 0;
  // Real time of each accepted show, from which tests work out how long a request waited.
  std::vector<double> showTimes;
  int64_t refresh = 0;
  float quitScale = 0, coverScale = 0;

  EventSource<>& OnAdShow() override { return adShow; }
  EventSource<>& OnLoadFailed() override { return loadFailed; }
  EventSource<>& OnLoadSucceed() override { return loadSucceed; }
  EventSource<>& OnClosed() override { return closed; }
  void Load() override { StartLoad(this); }
  // The flags change before the event, so a listener that asks IsReady sees the new state, and one
  // that loads again after a failure is not turned away as still loading.
  void CompleteLoad(bool ok) {
    loading = false;
    loaded = ok;
    if (ok)
      loadSucceed.Invoke();
    else
      loadFailed.Invoke();
  }
  // A unit that is not ready answers false at once, raises no event and leaves `shows` alone.
  // Otherwise the answer is held back until Finish.
  void Show(BoolCallback cb) override {
    if (!IsReady()) {
      if (cb) cb(false);
      return;
    }
    adShow.Invoke();
    // A load is good for one show. The unit needs another Load before it is ready again.
    loaded = false;
    showing = true;
    ++shows;
    showTimes.push_back(RealNow());
    pending = std::move(cb);
  }
  // The ad goes away: the callback, then OnClosed.
  void Finish(bool result = true) {
    // A second Finish does nothing, so one show cannot be answered twice.
    if (!showing) return;
    showing = false;
    // The callback is moved out and `pending` cleared before the call, so a callback that shows
    // the unit again can store its own without losing it here.
    BoolCallback cb = std::move(pending);
    pending = nullptr;
    if (cb) cb(result);
    closed.Invoke();
  }
  bool IsReady() override { return loaded && !showing; }
  // Drops the loaded ad but not a running show, whose callback can still be answered by Finish.
  void Destroy() override { loaded = false; }
  void SetRefreshTime(int64_t t) override { refresh = t; }
  void SetQuitButtonScale(float s) override { quitScale = s; }
  void SetQuitButtonCoverScale(float s) override { coverScale = s; }
};

// A banner with two independent states: `shown` is the wish to show it and `loaded` is its
// content. A banner shown before its load completes becomes visible when the load succeeds, with
// no second Show.
class ScriptedBanner final : public IAdsBanner, public ScriptedLoads {
 public:
  Event<> showed{Event<>::kPrefilled}, hidden{Event<>::kPrefilled}, loadFailed{Event<>::kPrefilled},
      loadSucceed{Event<>::kPrefilled};
  std::shared_ptr<char> token = std::make_shared<char>(0);
  std::weak_ptr<char> alive = token;
  bool shown = false;
  int shows = 0;
  std::string theme;
  EventSource<>& OnShowed() override { return showed; }
  EventSource<>& OnHidden() override { return hidden; }
  EventSource<>& OnLoadFailed() override { return loadFailed; }
  EventSource<>& OnLoadSucceed() override { return loadSucceed; }
  // The mark counts; the banner is on screen when it is also loaded.
  bool IsShowed() override { return shown; }
  [[nodiscard]] bool Visible() const { return shown && loaded; }
  // Repeated calls are ignored, so `shows` counts changes from hidden to shown rather than calls.
  void Show() override {
    if (shown) return;
    shown = true;
    ++shows;
    showed.Invoke();
  }
  void Hide() override {
    if (!shown) return;
    shown = false;
    hidden.Invoke();
  }
  void Load() override { StartLoad(this); }
  // Leaves `shown` alone: a failed load makes a shown banner invisible, yet IsShowed stays true.
  void CompleteLoad(bool ok) {
    loading = false;
    loaded = ok;
    if (ok)
      loadSucceed.Invoke();
    else
      loadFailed.Invoke();
  }
  void Destroy() override { loaded = false; }
  bool IsReady() override { return loaded; }
  void SetRefreshTime(int64_t) override {}
  void SetBannerTheme(const std::string& t) override { theme = t; }
};

struct ManagerOptions {
  std::vector<Main::AdUnitConfig> configs;
  // Seconds the gate waits at least before a show; copied into the gate before it is activated.
  float gateDelay = 1;
  bool watchdog = false;
  bool scripted = true;  // scripted inner units; false: the real network units
  bool creative = false;
  bool useAllNative = true;
  bool initialize = true;  // call Initialize and run until it completes
};

// Fills in the Android id only, built from the type's name.
inline Main::AdUnitConfig Config(AD_TYPE type, bool preload = false) {
  Main::AdUnitConfig c;
  c.ad_type = type;
  c.ad_id_android = "unit-" + std::string(Main::ToString(type));
  c.preload_ad = preload;
  return c;
}

// The friendly network: callbacks through the main-thread queue at exact frames, which the
// frame-by-frame checks of the manager's own timing need.
inline sdk::adnetwork::AdNetworkSettings FriendlyNetwork() {
  sdk::adnetwork::AdNetworkSettings s;
  s.delivery = sdk::Delivery::Deterministic;
  s.pausesApp = false;
  return s;
}

struct ManagerFixture {
  engine::LogCapture log;
  // Must stay above `network` and `reachability`: members are initialised in declaration order,
  // and both references come from this runner's engine.
  engine::HeadlessRunner runner;
  sdk::adnetwork::AdNetwork& network;
  engine::Network& reachability;
  engine::SceneObject* panel = nullptr;
  Main::AdLoadingGate* gate = nullptr;
  Main::TorvinAdsManager* manager = nullptr;
  // The manager is given this same object, so changes made by a test reach it directly.
  std::shared_ptr<InstantConsent> consent = std::make_shared<InstantConsent>();
  // Filled by the inner unit factory, with the latest unit built for a type replacing the earlier
  // one. Indexing a type that has no scripted unit inserts a null pointer.
  std::map<AD_TYPE, std::shared_ptr<ScriptedInterstitial>> inters;
  std::map<AD_TYPE, std::shared_ptr<ScriptedBanner>> banners;
  // Load settings applied to scripted units as they are built.
  std::map<AD_TYPE, ScriptedLoads> loadPlans;

  explicit ManagerFixture(ManagerOptions options,
                          sdk::adnetwork::AdNetworkSettings settings = FriendlyNetwork())
      : network(runner.GetEngine().AddService<sdk::adnetwork::AdNetwork>(runner.GetEngine(),
                                                                         std::move(settings))),
        reachability(runner.GetEngine().AddService<engine::Network>()) {
    engine::Log::SetConsoleEnabled(false);
    // Real native overlay units talk to the in-process plug-in, not to a JVM.
    sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
    engine::Scene& scene = runner.GetScene();
    panel = &scene.CreateObject("AdLoadingPanel");
    panel->SetActive(false);
    auto& gateObject = scene.CreateObject("AdLoadingGate");
    gateObject.SetActive(false);
    gate = &gateObject.AddComponent<Main::AdLoadingGate>();
    gate->_minShowDelaySeconds = options.gateDelay;
    gate->loadingPanel = panel;
    gate->_useWatchdog = options.watchdog;
    gateObject.SetActive(true);

    auto& managerObject = scene.CreateObject("TorvinAdsManager");
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<Main::TorvinAdsManager>();
    auto data = std::make_shared<Main::AdsScriptableObj>();
    data->AdUnitConfigs = options.configs;
    manager->adsData = data;
    manager->_creativeMode = options.creative;
    manager->_useAllNative = options.useAllNative;
    manager->providerFactory = [this] {
      return Main::TorvinAdsManager::Providers{std::make_shared<AdMob::GoogleAdsConfig>(), consent,
                                               std::make_shared<AdMob::GoogleAdsMediation>()};
    };
    if (options.scripted) {
      // Banners and interstitials are scripted; the other families are the real network units.
      manager->innerUnitFactory.banner = [this](const Main::AdUnitConfig& config,
                                                Main::InnerUnitKind,
                                                engine::Rect) -> std::shared_ptr<IAdsBanner> {
        auto b = std::make_shared<ScriptedBanner>();
        static_cast<ScriptedLoads&>(*b) = PlanOf(config.ad_type);
        banners[config.ad_type] = b;
        return b;
      };
      manager->innerUnitFactory.interstitial =
          [this](const Main::AdUnitConfig& config,
                 Main::InnerUnitKind) -> std::shared_ptr<IAdsInterstitial> {
        auto i = std::make_shared<ScriptedInterstitial>();
        static_cast<ScriptedLoads&>(*i) = PlanOf(config.ad_type);
        inters[config.ad_type] = i;
        return i;
      };
    }
    managerObject.SetActive(true);
    runner.Frames(1);
    if (options.initialize) Initialize();
  }

  ScriptedLoads PlanOf(AD_TYPE type) {
    return loadPlans.count(type) ? loadPlans[type] : ScriptedLoads{};
  }

  // Gives up quietly after 120 frames, about 2 seconds at 60 frames a second, so a test whose
  // consent refuses gets control back with the manager not initialised.
  void Initialize() {
    manager->Initialize();
    for (int i = 0; i < 120 && !manager->Initialized(); ++i) runner.Frames(1);
  }

  // Loads a scripted full-screen unit through its wrapper and waits for the result.
  void LoadNow(AD_TYPE type) {
    // The cast gives null for a unit that is not an interstitial wrapper; then nothing is loaded
    // and only the time passes.
    auto* wrapper = dynamic_cast<Torvin::TorvinAdsInterstitial*>(manager->Unit(type).get());
    if (wrapper) wrapper->Load();
    // About 6 frames at 60 a second, enough for the default 3-frame load. A unit with a longer
    // `loadFrames` would still be loading on return.
    Run(0.1);
  }
  void Run(double seconds) { runner.RunSeconds(seconds); }
  double Now() { return RealNow(); }
  engine::Clock& Clock() { return runner.GetEngine().GetClock(); }
  bool Frozen() { return Clock().TimeScale() == 0; }
  // Runs frames until `pred` holds; false after `limit` seconds.
  bool RunUntil(const std::function<bool()>& pred, double limit = 30) {
    // The deadline is in real time, so it also expires in a frozen game. The condition is tested
    // before the first frame, so one that already holds costs no frame.
    const double end = Now() + limit;
    while (!pred()) {
      if (Now() > end) return false;
      runner.Frames(1);
    }
    return true;
  }
};

// The answers one request got.
struct Answers {
  // Empty means unanswered and two entries mean answered twice, which a single flag could not tell
  // apart.
  std::vector<bool> values;
  std::vector<double> times;
  // The callback keeps this object's address, so the object must stay in place while an answer can
  // still come.
  BoolCallback Callback() {
    return [this](bool v) {
      values.push_back(v);
      times.push_back(RealNow());
    };
  }
};

}  // namespace TVKit::Ads::testing
