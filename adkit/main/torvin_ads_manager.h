// The one entry point through which the game asks for ads: starts the ad stack (test devices,
// configuration, consent, ad network), builds one unit per configured key, shows one
// full-screen ad at a time through the loading gate with a queue for the others, keeps the
// banner out of the way of full-screen ads, and shows an app-open ad when the player returns
// from the background.
// An application-wide singleton component (kept across scene changes); main thread only:
// units switch SDK callbacks to the main thread before they reach it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adkit/main/ad_type.h"
#include "adkit/main/ads_scriptable_obj.h"
#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/ads_manager.h"
#include "adkit/runtime/ads_object.h"
#include "adkit/runtime/main_thread.h"
#include "base/pattern/mono_singleton_global.h"
#include "engine/ui/rect.h"
#include "sdk/adnetwork/ad_network_types.h"

namespace engine {
class RectTransform;
}

namespace TVKit::Ads {
class IAdsBanner;
class IAdsInterstitial;
class IAdsRewarded;
class IAppOpenAds;
class IAdsShowable;
namespace Torvin {
class ReloadingFullScreen;
class TorvinAdsBanner;
}  // namespace Torvin
}  // namespace TVKit::Ads

namespace TVKit::Ads::Main {

struct TorvinAdsManagerTestAccess;

// What the manager builds for a key; the inner unit of the wrapped kinds.
enum class InnerUnitKind {
  NativeBanner,
  NativeCollapseBanner,
  NativeInterstitial,
  NetworkBanner,
  NetworkRewarded,
  NetworkAppOpen,
  NetworkInterstitial,
};
// The kind a key's family is built as.
[[nodiscard]] InnerUnitKind InnerUnitKindOf(AD_TYPE key);

class TorvinAdsManager final
    : public engine::Cloneable<TorvinAdsManager, MonoSingletonGlobal<TorvinAdsManager>> {
 public:
  static constexpr float ad_scale_btn = 0.38f;
  static constexpr float _multiAdMinShowDelaySeconds = 1.0f;
  static constexpr int64_t ad_refesh_time = -1;
  static constexpr bool reload_on_click = true;
  static constexpr float ReloadInterval = 1.0f;
  static constexpr int NativeBannerRefresh = 15;
  static constexpr int AppOpenReloadInterval = 5;
  static constexpr float PendingAdOpenSeconds = 3.0f;
  static constexpr float StopTrackingSeconds = 3.0f;
  static constexpr float AppOpenDelaySeconds = 0.2f;

  TorvinAdsManager() = default;
  TorvinAdsManager(const TorvinAdsManager& other);
  ~TorvinAdsManager() override;

  // Editor values.
  std::shared_ptr<AdsScriptableObj> adsData;
  bool _useAllNative = true;
  // Marketing builds without ads; must stay off in store builds.
  bool _creativeMode = false;
  std::vector<std::string> testDeviceIds;
  engine::RectTransform* _rectBannerNative = nullptr;
  engine::RectTransform* _rectBannerCollapseNative = nullptr;
  sdk::adnetwork::AdPosition _bannerPosition = sdk::adnetwork::AdPosition::Top;
  BANNER_TYPE _bannerType = BANNER_TYPE::ADAPTIVE;
  AD_TYPE _adTypeAppOpen = AD_TYPE::OPEN_AD_NATIVE;
  float ad_scale_btn_cover = 1.8f;

  // Answer callback of the app-open request; nothing in the game sets it.
  BoolCallback OnClosedOpenAd;

  // Seams for the composition root and for tests. Providers: the configuration, consent and
  // mediation providers start-up uses (the defaults are the ad network's and the consent
  // SDK's). Inner units: builds, per family, the unit a key's wrapper goes around (or the bare
  // unit of a network app-open key); an unset builder or a null answer falls back to the
  // built-in construction.
  struct Providers {
    std::shared_ptr<IConfigProvider> config;
    std::shared_ptr<IConsentProvider> consent;
    std::shared_ptr<IMediationProvider> mediation;
  };
  struct InnerUnitFactory {
    std::function<std::shared_ptr<IAdsBanner>(const AdUnitConfig&, InnerUnitKind, engine::Rect)>
        banner;
    std::function<std::shared_ptr<IAdsInterstitial>(const AdUnitConfig&, InnerUnitKind)>
        interstitial;
    std::function<std::shared_ptr<IAdsRewarded>(const AdUnitConfig&)> rewarded;
    std::function<std::shared_ptr<IAppOpenAds>(const AdUnitConfig&)> appOpen;
  };
  std::function<Providers()> providerFactory;
  InnerUnitFactory innerUnitFactory;

  // Start-up; later calls are ignored.
  void Initialize(Callback onInitialized = {});
  [[nodiscard]] bool Initialized() const { return initialized_; }

  // Full-screen requests. onComplete(true): shown and closed (rewarded: reward earned), or at
  // once in creative mode; false: not shown. A dropped duplicate is never answered.
  void ShowAd(AD_TYPE key, BoolCallback onComplete,
              std::optional<float> minShowDelayOverride = std::nullopt);
  void ShowAdUntilLoaded(AD_TYPE key, bool hideBanner, BoolCallback onComplete);
  void ShowMultiAd(BoolCallback onComplete, bool onlyLastAdCallback, std::vector<AD_TYPE> keys);
  void PreloadAdsWaitShow(AD_TYPE type, BoolCallback onComplete);
  [[nodiscard]] bool IsPreloadAd(AD_TYPE type);
  [[nodiscard]] bool AdsIsReady(AD_TYPE type);
  void StopLoadingAd(AD_TYPE adType);

  // Banners.
  void ShowBanner(AD_TYPE bannerType);
  void ShowBannerCollapse(AD_TYPE bannerType, Callback onComplete);
  void HideBanner(AD_TYPE bannerType);
  void HideAllBanner();
  void HideBannerNoneSetEnable();
  void ShowBannerCheckEnable();
  void SetBannerNativeTheme(AD_TYPE bannerType, const std::string& theme);

  // App-open control.
  void OnLoadingSceneLoaded() { startCheckShowAppOpenAds_ = true; }
  void SetStopTrackingPaused();

  // Read-only views for the game's own checks and for tests.
  [[nodiscard]] bool IsAdBusy() const { return isAdBusy_; }
  [[nodiscard]] bool PendingShowAdOpen() const { return pendingShowAdOpen_; }
  [[nodiscard]] bool StartCheckShowAppOpenAds() const { return startCheckShowAppOpenAds_; }
  [[nodiscard]] bool StopCheckingPausedApp() const { return stopCheckingPausedApp_; }
  [[nodiscard]] bool IsWaitingToShowAppOpen() const { return isWaitingToShowAppOpen_; }
  [[nodiscard]] bool EnableBanner() const { return enableBanner_; }
  [[nodiscard]] bool HasPendingBannerShow() const { return static_cast<bool>(pendingBannerShow_); }
  [[nodiscard]] std::vector<AD_TYPE> PendingRequestTypes() const;
  [[nodiscard]] std::shared_ptr<IAdsObject> Unit(AD_TYPE key) const;
  [[nodiscard]] TVKit::Ads::AdsManager* GetAdsManager() const { return manager_.get(); }

  // Screen rectangle of a banner element (the whole-width strip at the top without one).
  [[nodiscard]] static engine::Rect ScreenRect(const engine::RectTransform* element);
  [[nodiscard]] static sdk::adnetwork::AdSize AdSizeOf(BANNER_TYPE type);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  friend struct TorvinAdsManagerTestAccess;
  using UnitPtr = std::shared_ptr<IAdsObject>;
  // One registered unit with the faces the manager uses, fixed when registration built it.
  struct UnitEntry {
    UnitPtr unit;  // owns the unit
    // A full-screen unit: loaded, asked and shown through this face.
    std::shared_ptr<IAdsShowable> showable;
    // Its reloading wrapper, whose retry StopLoadingAd cancels (a bare app-open unit has none).
    Torvin::ReloadingFullScreen* reloading = nullptr;
    std::shared_ptr<Torvin::TorvinAdsBanner> banner;  // a banner wrapper
  };

  // Start-up and registration.
  void OnMediationCompleted();
  void RegisterAdUnits();
  std::optional<UnitEntry> BuildUnit(const AdUnitConfig& config);
  std::shared_ptr<IAdsBanner> BuildBanner(const AdUnitConfig& config, InnerUnitKind kind);
  std::shared_ptr<IAdsInterstitial> BuildInterstitial(const AdUnitConfig& config,
                                                      InnerUnitKind kind);
  // After each load: no self-refresh, the close-button scale, then `afterLoad`; after each
  // close: the after-ad step.
  void HookFullScreen(const UnitEntry& entry, Callback afterLoad);
  [[nodiscard]] const UnitEntry* Entry(AD_TYPE key) const;
  // The entry of a key's full-screen unit, or null (no unit, or a banner).
  [[nodiscard]] const UnitEntry* FullScreenEntry(AD_TYPE key) const;
  // Shows the entry's unit full screen, marking it as the one whose close ends the show.
  void ShowNow(const UnitEntry& entry, const BoolCallback& onComplete);
  void AfterAd(const IAdsObject* unit);
  // Answers a request whose unit is no longer ready at its show: no close will come.
  void AnswerNotReady(AD_TYPE key, const BoolCallback& onComplete);
  static void SendPaidRevenue(const sdk::adnetwork::AdValue& value);
  static void RequestShowATT();

  // Loading.
  void LoadAllAds();

  // The queue.
  [[nodiscard]] bool CanProceed(AD_TYPE key);
  [[nodiscard]] bool QueueIfBusy(AD_TYPE key, std::function<void()> reissue);
  void RefuseUnsupported(AD_TYPE key, const UnitPtr& unit, const BoolCallback& onComplete);
  void ReleaseQueue();
  void SetAdBusy(bool busy);
  engine::Task ShowAfterDelay(Callback show);

  // Banners.
  [[nodiscard]] std::vector<Torvin::TorvinAdsBanner*> BannerUnits() const;
  [[nodiscard]] Torvin::TorvinAdsBanner* BannerUnit(AD_TYPE key) const;
  void ShowBannerOf(AD_TYPE bannerType, const Callback& onCollapseHidden, bool collapse);
  void OnBannerLoadSucceed();

  // App-open.
  void TryShowAppOpenOnForeground();
  engine::Task ClearPendingLater();
  engine::Task ReenableTrackingLater();
  engine::Task ShowAppOpenLater();

  [[nodiscard]] static bool CanPossiblyShowAds();

  std::map<AD_TYPE, UnitEntry> adUnits_;
  std::unique_ptr<TVKit::Ads::AdsManager> manager_;
  Providers providers_;
  Callback onInitialized_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool enableBanner_ = false;
  Callback pendingBannerShow_;
  bool isAdBusy_ = false;
  const IAdsObject* shownUnit_ = nullptr;  // the unit whose show runs; its close ends it
  std::deque<std::pair<AD_TYPE, std::function<void()>>> pendingAdRequests_;
  std::map<AD_TYPE, HandlerId> bannerLoadHandlers_;

  bool startCheckShowAppOpenAds_ = false;
  bool stopCheckingPausedApp_ = false;
  bool pendingShowAdOpen_ = false;
  bool isWaitingToShowAppOpen_ = false;
  bool inBackground_ = false;  // paused by the platform and not resumed yet
  engine::TaskHandle clearPendingTimer_;
  engine::TaskHandle reenableTimer_;

  HandlerId paidId_ = 0;
  HandlerId mediationCompletedId_ = 0;
  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::Main
