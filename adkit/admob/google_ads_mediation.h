// Mediation provider of the ad network, and the process-wide hub of paid impressions. The
// ads manager creates one provider and calls Initialize() once consent allows ads; the
// completion is raised on the main thread. Every unit (network and native overlay) reports
// its paid impressions through RaisePaid on the main thread; OnPaid and OnPaidInfo live for
// the whole process. Main thread only.
#pragma once

#include <string>

#include "adkit/admob/ad_paid_info.h"
#include "adkit/runtime/ads_event.h"
#include "adkit/runtime/i_mediation_provider.h"
#include "adkit/runtime/main_thread.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsMediation final : public IMediationProvider {
 public:
  EventSource<>& OnMediationInitializeCompleted() override { return completed_; }
  void Initialize() override;

  static EventSource<const sdk::adnetwork::AdValue&>& OnPaid();
  static EventSource<const AdPaidInfo&>& OnPaidInfo();

  // From the format adapters: the source is read from the response information.
  static void RaisePaid(const sdk::adnetwork::AdValue& adValue, const std::string& adUnitId,
                        const std::string& adFormat,
                        const sdk::adnetwork::ResponseInfoPtr& responseInfo);
  // From the native overlay units, which have no response information.
  static void RaisePaid(const sdk::adnetwork::AdValue& adValue, const std::string& adUnitId,
                        const std::string& adFormat, const AdSource& source);

 private:
  static void RaisePaid(const sdk::adnetwork::AdValue& adValue, const std::string& adUnitId,
                        const std::string& adFormat,
                        const sdk::adnetwork::ResponseInfoPtr& responseInfo,
                        const AdSource& source);
  void OnInitCompleted(const sdk::adnetwork::InitializationStatus& status);

  Event<> completed_;
  MainThread mainThread_;
  AliveToken alive_;
};

}  // namespace TVKit::Ads::AdMob
