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

  [[nodiscard]] const Text& Name() const { return _name; }
  [[nodiscard]] const Text& Id() const { return _id; }
  [[nodiscard]] const Text& InstanceName() const { return _instanceName; }
  [[nodiscard]] const Text& InstanceId() const { return _instanceId; }
  [[nodiscard]] const Text& MediationGroupName() const { return _mediationGroupName; }
  [[nodiscard]] const Text& MediationAbTestName() const { return _mediationAbTestName; }
  [[nodiscard]] const Text& MediationAbTestVariant() const { return _mediationAbTestVariant; }

 private:
  Text _name;
  Text _id;
  Text _instanceName;
  Text _instanceId;
  Text _mediationGroupName;
  Text _mediationAbTestName;
  Text _mediationAbTestVariant;
};

}  // namespace TVKit::Ads::AdMob
