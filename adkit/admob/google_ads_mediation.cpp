/*
 * Starts the ad network SDK and passes paid impressions from the ad units to the rest of the
 * program. Initialization belongs to a provider object, and its answer is posted to the main
 * thread. The paid events are static and shared, so a subscriber needs no provider instance. The
 * public RaisePaid overloads differ only in where the ad source comes from and meet in one private
 * overload that raises both events.
 */
#include "adkit/admob/google_ads_mediation.h"

#include "engine/platform/log.h"
#include "sdk/adnetwork/ad_network.h"

namespace TVKit::Ads::AdMob {
namespace {
// A function-local static is built on first use, so subscribing works even during the start-up of
// other static objects.
Event<const sdk::adnetwork::AdValue&>& PaidEvent() {
  static Event<const sdk::adnetwork::AdValue&> event;
  return event;
}
Event<const AdPaidInfo&>& PaidInfoEvent() {
  static Event<const AdPaidInfo&> event;
  return event;
}
}  // namespace

// Handed out as an EventSource, while the Event that can be invoked stays private to this source.
EventSource<const sdk::adnetwork::AdValue&>& GoogleAdsMediation::OnPaid() {
  return PaidEvent();
}
EventSource<const AdPaidInfo&>& GoogleAdsMediation::OnPaidInfo() {
  return PaidInfoEvent();
}

// Without the SDK this ends with a warning, and the completion event is not raised.
void GoogleAdsMediation::Initialize() {
  auto* network = sdk::adnetwork::AdNetwork::Current();
  if (!network) {
    engine::Log::Warning("[GoogleAdsMediation] the ad network SDK is not available");
    return;
  }
  // The completion may come on an SDK thread; OnInitCompleted switches to the main thread.
  network->Initialize(
      [this, alive = alive_.Watch()](const sdk::adnetwork::InitializationStatus& status) {
        // `this` is only touched on the main thread, after the liveness check.
        mainThread_.Post(alive, [this, status] { OnInitCompleted(status); });
      });
}

void GoogleAdsMediation::OnInitCompleted(const sdk::adnetwork::InitializationStatus& /*status*/) {
  // The per-adapter status is not inspected: completion is raised whatever they report.
  if (completed_.HasSubscribers()) completed_.Invoke();
}

// Reads the source here, from the same response information that is passed on; null information
// gives a source with every field none.
void GoogleAdsMediation::RaisePaid(const sdk::adnetwork::AdValue& adValue,
                                   const std::string& adUnitId, const std::string& adFormat,
                                   const sdk::adnetwork::ResponseInfoPtr& responseInfo) {
  RaisePaid(adValue, adUnitId, adFormat, responseInfo, AdSource::FromResponseInfo(responseInfo));
}

// The null response information tells subscribers that only the source is known.
void GoogleAdsMediation::RaisePaid(const sdk::adnetwork::AdValue& adValue,
                                   const std::string& adUnitId, const std::string& adFormat,
                                   const AdSource& source) {
  RaisePaid(adValue, adUnitId, adFormat, nullptr, source);
}

void GoogleAdsMediation::RaisePaid(const sdk::adnetwork::AdValue& adValue,
                                   const std::string& adUnitId, const std::string& adFormat,
                                   const sdk::adnetwork::ResponseInfoPtr& responseInfo,
                                   const AdSource& source) {
  // For each impression, OnPaid handlers run before OnPaidInfo handlers. The AdPaidInfo, with its
  // copied strings, is built only when someone listens for it.
  if (PaidEvent().HasSubscribers()) PaidEvent().Invoke(adValue);
  if (PaidInfoEvent().HasSubscribers())
    PaidInfoEvent().Invoke(AdPaidInfo(adValue, adUnitId, adFormat, responseInfo, source));
}

}  // namespace TVKit::Ads::AdMob
