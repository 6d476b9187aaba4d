// Start-up, lifecycle and the small read-only views of the ads manager.
#include "adkit/main/torvin_ads_manager.h"

#include "adkit/admob/google_ads_config.h"
#include "adkit/admob/google_ads_mediation.h"
#include "adkit/main/at_tracking_manager.h"
#include "adkit/main/torvin_ads_services.h"
#include "engine/platform/log.h"
#include "engine/ui/rect_transform.h"
#include "sdk/adnetwork/ad_network.h"

namespace TVKit::Ads::Main {

// Copies only the editor values and the two factories. Units, queue, timers and handler ids start
// fresh: a copied id would let the clone remove a subscription that belongs to the original.
TorvinAdsManager::TorvinAdsManager(const TorvinAdsManager& other)
    : Cloneable(other),
      adsData(other.adsData),
      _useAllNative(other._useAllNative),
      _creativeMode(other._creativeMode),
      testDeviceIds(other.testDeviceIds),
      _rectBannerNative(other._rectBannerNative),
      _rectBannerCollapseNative(other._rectBannerCollapseNative),
      _bannerPosition(other._bannerPosition),
      _bannerType(other._bannerType),
      _adTypeAppOpen(other._adTypeAppOpen),
      ad_scale_btn_cover(other.ad_scale_btn_cover),
      providerFactory(other.providerFactory),
      innerUnitFactory(other.innerUnitFactory) {}

TorvinAdsManager::~TorvinAdsManager() {
  // Units raise events into this object; they go first.
  adUnits_.clear();
  // Still non-zero only when OnDestroy has not already removed the subscription; 0 means none is
  // held.
  if (paidId_) AdMob::GoogleAdsMediation::OnPaid().Remove(paidId_);
}

void TorvinAdsManager::OnCloned(const engine::CloneMap& map) {
  _rectBannerNative = map.Map(_rectBannerNative);
  _rectBannerCollapseNative = map.Map(_rectBannerCollapseNative);
}

void TorvinAdsManager::OnDestroy() {
  if (paidId_) {
    AdMob::GoogleAdsMediation::OnPaid().Remove(paidId_);
    paidId_ = 0;
  }
  // The provider is shared and may outlive this component, while its handler captures a bare
  // `this`, so the subscription has to go before the component does.
  if (providers_.mediation && mediationCompletedId_) {
    providers_.mediation->OnMediationInitializeCompleted().Remove(mediationCompletedId_);
    mediationCompletedId_ = 0;
  }
  adUnits_.clear();
  pendingAdRequests_.clear();
  Cloneable::OnDestroy();
}

// Builds the providers, then the inner manager, then the units, and subscribes to the completion
// event before starting the inner manager, so that a completion reported during that call is not
// missed. A repeated call returns at once and its callback is dropped.
void TorvinAdsManager::Initialize(Callback onInitializedCallback) {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  onInitialized_ = std::move(onInitializedCallback);

  if (auto* network = sdk::adnetwork::AdNetwork::Current())
    network->SetRequestConfiguration({testDeviceIds});

  // A custom factory replaces the whole set and may leave members null, hence the checks on the
  // configuration and mediation providers below.
  if (providerFactory) {
    providers_ = providerFactory();
  } else {
    providers_.config = std::make_shared<AdMob::GoogleAdsConfig>();
    providers_.consent = MakeDefaultConsentProvider();
    providers_.mediation = std::make_shared<AdMob::GoogleAdsMediation>();
  }
  manager_ = std::make_unique<TVKit::Ads::AdsManager>(providers_.consent);
  if (providers_.config) manager_->configs = {providers_.config};
  if (providers_.mediation) manager_->mediations = {providers_.mediation};

  RegisterAdUnits();

  paidId_ = AdMob::GoogleAdsMediation::OnPaid().Add(
      [](const sdk::adnetwork::AdValue& value) { SendPaidRevenue(value); });
  if (providers_.mediation)
    mediationCompletedId_ = providers_.mediation->OnMediationInitializeCompleted().Add(
        [this] { OnMediationCompleted(); });
  manager_->onRequestShowATT = [] { RequestShowATT(); };

  manager_->Initialize();
}

void TorvinAdsManager::OnMediationCompleted() {
  // The ad network reports its start-up once; a repeated report changes nothing.
  if (initialized_) return;
  initializing_ = false;
  // Set before the banner replay is posted: ShowBannerOf tests this flag and would otherwise store
  // the request again instead of carrying it out.
  initialized_ = true;
  LoadAllAds();
  Callback pending = std::move(pendingBannerShow_);
  // The move alone does not guarantee an empty callback, and HasPendingBannerShow reads its
  // emptiness.
  pendingBannerShow_ = nullptr;
  // The banner replay is posted ahead of the game's own start-up callback, and only if a banner is
  // still wanted.
  if (enableBanner_ && pending) mainThread_.Post(alive_.Watch(), std::move(pending));
  if (onInitialized_) mainThread_.Post(alive_.Watch(), onInitialized_);
}

void TorvinAdsManager::SendPaidRevenue(const sdk::adnetwork::AdValue& value) {
  SendAdRevenue(static_cast<double>(value.Value), value.CurrencyCode);
}

void TorvinAdsManager::RequestShowATT() {
  if (TVKit::Ads::AdsManager::IsPlatformIOS) ATTrackingManager::ShowRequest();
}

// Lists the keys from the front of the queue to its back.
std::vector<AD_TYPE> TorvinAdsManager::PendingRequestTypes() const {
  std::vector<AD_TYPE> types;
  for (const auto& [type, action] : pendingAdRequests_) types.push_back(type);
  return types;
}

// The caller shares ownership, so a pointer it keeps holds the unit alive even after adUnits_ is
// cleared. An unknown key gives null.
std::shared_ptr<IAdsObject> TorvinAdsManager::Unit(AD_TYPE key) const {
  const UnitEntry* entry = Entry(key);
  return entry ? entry->unit : nullptr;
}

}  // namespace TVKit::Ads::Main
