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
  _adUnits.clear();
  if (_paidId) AdMob::GoogleAdsMediation::OnPaid().Remove(_paidId);
}

void TorvinAdsManager::OnCloned(const engine::CloneMap& map) {
  _rectBannerNative = map.Map(_rectBannerNative);
  _rectBannerCollapseNative = map.Map(_rectBannerCollapseNative);
}

void TorvinAdsManager::OnDestroy() {
  if (_paidId) {
    AdMob::GoogleAdsMediation::OnPaid().Remove(_paidId);
    _paidId = 0;
  }
  if (_providers.mediation && _mediationCompletedId) {
    _providers.mediation->OnMediationInitializeCompleted().Remove(_mediationCompletedId);
    _mediationCompletedId = 0;
  }
  _adUnits.clear();
  _pendingAdRequests.clear();
  Cloneable::OnDestroy();
}

void TorvinAdsManager::Initialize(Callback onInitializedCallback) {
  if (_initializing || _initialized) return;
  _initializing = true;
  onInitialized = std::move(onInitializedCallback);

  if (auto* network = sdk::adnetwork::AdNetwork::Current())
    network->SetRequestConfiguration({testDeviceIds});

  if (providerFactory) {
    _providers = providerFactory();
  } else {
    _providers.config = std::make_shared<AdMob::GoogleAdsConfig>();
    _providers.consent = MakeDefaultConsentProvider();
    _providers.mediation = std::make_shared<AdMob::GoogleAdsMediation>();
  }
  manager = std::make_unique<TVKit::Ads::AdsManager>(_providers.consent);
  if (_providers.config) manager->configs = {_providers.config};
  if (_providers.mediation) manager->mediations = {_providers.mediation};

  RegisterAdUnits();

  _paidId = AdMob::GoogleAdsMediation::OnPaid().Add(
      [this](const sdk::adnetwork::AdValue& value) { SendPaidRevenue(value); });
  if (_providers.mediation)
    _mediationCompletedId = _providers.mediation->OnMediationInitializeCompleted().Add(
        [this] { OnMediationCompleted(); });
  manager->onRequestShowATT = [this] { RequestShowATT(); };

  manager->Initialize();
}

void TorvinAdsManager::OnMediationCompleted() {
  // The ad network reports its start-up once; a repeated report changes nothing.
  if (_initialized) return;
  _initializing = false;
  _initialized = true;
  LoadAllAds();
  Callback pending = std::move(_pendingBannerShow);
  _pendingBannerShow = nullptr;
  if (_enableBanner && pending) _mainThread.Post(_alive.Watch(), std::move(pending));
  if (onInitialized) _mainThread.Post(_alive.Watch(), onInitialized);
}

void TorvinAdsManager::SendPaidRevenue(const sdk::adnetwork::AdValue& value) {
  SendAdRevenue(static_cast<double>(value.Value), value.CurrencyCode);
}

void TorvinAdsManager::RequestShowATT() {
  if (TVKit::Ads::AdsManager::IsPlatformIOS) ATTrackingManager::ShowRequest();
}

std::vector<AD_TYPE> TorvinAdsManager::PendingRequestTypes() const {
  std::vector<AD_TYPE> types;
  for (const auto& [type, action] : _pendingAdRequests) types.push_back(type);
  return types;
}

std::shared_ptr<IAdsObject> TorvinAdsManager::Unit(AD_TYPE key) const {
  const UnitEntry* entry = Entry(key);
  return entry ? entry->unit : nullptr;
}

}  // namespace TVKit::Ads::Main
