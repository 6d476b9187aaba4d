// Marker carried by the reloading wrappers (TorvinAdsBanner, TorvinAdsInterstitial,
// TorvinAdsRewarded): a wrapped unit, as opposed to a bare one.
#pragma once

#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAdsUnit : public virtual IAdsObject {};

}  // namespace TVKit::Ads
