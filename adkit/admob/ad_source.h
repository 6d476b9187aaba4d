// The ad source that served a paid impression, read from the ad network's response
// information. An immutable value; any thread.
#pragma once

#include <optional>
#include <string>

#include "sdk/adnetwork/ad_network_types.h"

namespace TVKit::Ads::AdMob {

class AdSource {
 public:
  using Text = std::optional<std::string>;
  AdSource() = default;
  AdSource(Text name, Text id, Text instanceName, Text instanceId, Text mediationGroupName,
           Text mediationAbTestName, Text mediationAbTestVariant);

  // Every field none without response information; adapter fields from the loaded adapter's
  // information, mediation fields from the response extras, none where either is missing.
  [[nodiscard]] static AdSource FromResponseInfo(const sdk::adnetwork::ResponseInfoPtr& info);

  [[nodiscard]] const Text& Name() const { return name_; }
  [[nodiscard]] const Text& Id() const { return id_; }
  [[nodiscard]] const Text& InstanceName() const { return instanceName_; }
  [[nodiscard]] const Text& InstanceId() const { return instanceId_; }
  [[nodiscard]] const Text& MediationGroupName() const { return mediationGroupName_; }
  [[nodiscard]] const Text& MediationAbTestName() const { return mediationAbTestName_; }
  [[nodiscard]] const Text& MediationAbTestVariant() const { return mediationAbTestVariant_; }

 private:
  Text name_;
  Text id_;
  Text instanceName_;
  Text instanceId_;
  Text mediationGroupName_;
  Text mediationAbTestName_;
  Text mediationAbTestVariant_;
};

}  // namespace TVKit::Ads::AdMob
