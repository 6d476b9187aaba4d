// Marker carried by the reloading wrappers (TorvinAdsBanner, TorvinAdsInterstitial,
// TorvinAdsRewarded), so the ads manager can tell a wrapped unit from a bare one.
#pragma once

#include "adkit/runtime/ads_object.h"

namespace TVKit::Ads {

class IAdsUnit : public virtual IAdsObject {};

}  // namespace TVKit::Ads
