/*
 * Fills the record of one paid impression, taking its arguments by value and moving the ad value,
 * response information and source into the members.
 */
#include "adkit/admob/ad_paid_info.h"

namespace TVKit::Ads::AdMob {

AdPaidInfo::AdPaidInfo(sdk::adnetwork::AdValue adValue, std::optional<std::string> adUnitId,
                       std::optional<std::string> adFormat,
                       sdk::adnetwork::ResponseInfoPtr responseInfo, AdSource source)
    : AdValue(std::move(adValue)),
      AdUnitId(adUnitId.value_or("")),
      AdFormat(adFormat.value_or("")),
      ResponseInfo(std::move(responseInfo)),
      Source(std::move(source)) {}

}  // namespace TVKit::Ads::AdMob
