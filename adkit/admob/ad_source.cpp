/*
 * Builds the record of who served an ad by merging two places in the response information: the
 * adapter that loaded the ad and the map of response extras. A missing piece stays none and does
 * not stop the others from being read.
 */
#include "adkit/admob/ad_source.h"

namespace TVKit::Ads::AdMob {

// All seven parameters share one type, so two swapped arguments would compile; callers must keep
// this order.
AdSource::AdSource(Text name, Text id, Text instanceName, Text instanceId, Text mediationGroupName,
                   Text mediationAbTestName, Text mediationAbTestVariant)
    : name_(std::move(name)),
      id_(std::move(id)),
      instanceName_(std::move(instanceName)),
      instanceId_(std::move(instanceId)),
      mediationGroupName_(std::move(mediationGroupName)),
      mediationAbTestName_(std::move(mediationAbTestName)),
      mediationAbTestVariant_(std::move(mediationAbTestVariant)) {}

AdSource AdSource::FromResponseInfo(const sdk::adnetwork::ResponseInfoPtr& info) {
  if (!info) return {};
  Text name;
  Text id;
  Text instanceName;
  Text instanceId;
  if (const auto& adapter = info->LoadedAdapterResponseInfo) {
    name = adapter->AdSourceName;
    id = adapter->AdSourceId;
    instanceName = adapter->AdSourceInstanceName;
    instanceId = adapter->AdSourceInstanceId;
  }
  // Looks up one extra, giving none both when the response has no extras map and when the key is
  // absent from it.
  auto extra = [&](const char* key) -> Text {
    if (!info->ResponseExtras) return std::nullopt;
    auto it = info->ResponseExtras->find(key);
    if (it == info->ResponseExtras->end()) return std::nullopt;
    return it->second;
  };
  return {std::move(name),
          std::move(id),
          std::move(instanceName),
          std::move(instanceId),
          extra("mediation_group_name"),
          extra("mediation_ab_test_name"),
          extra("mediation_ab_test_variant")};
}

}  // namespace TVKit::Ads::AdMob
