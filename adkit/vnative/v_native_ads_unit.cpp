/*
 * Turns the plug-in's paid reports into the kit's own value and source types and raises them on
 * the mediation hub. Derived units call SubscribePaid() once for each overlay they load; the two
 * helpers below fill in the id and the source.
 */
#include "adkit/vnative/v_native_ads_unit.h"

#include "adkit/admob/ad_paid_info.h"
#include "adkit/admob/google_ads_mediation.h"
#include "sdk/java/java_bridge.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::AdValue;
using VKit::Monetize::Ads::NativeOverlay;
using VKit::Monetize::Ads::SourcePtr;

VNativeAdsUnit::VNativeAdsUnit(std::string id, bool media)
    : adUnitId(std::move(id)), supportMedia(media) {
  sdk::java::JavaBridge::StartInBackground();
}

// Each call adds another handler, so subscribing the same overlay twice would report its revenue
// twice.
void VNativeAdsUnit::SubscribePaid(const std::shared_ptr<NativeOverlay>& overlay) {
  if (!overlay) return;
  auto alive = Alive();
  overlay->OnAdPaidInfo.Add([this, alive](const AdValue& value, const SourcePtr& source) {
    if (alive.expired()) return;
    sdk::adnetwork::AdValue paid;
    paid.Value = value.valueMicros;
    paid.CurrencyCode = value.currencyCode;
    // Relies on both precision enums using the same numbering.
    paid.Precision = static_cast<sdk::adnetwork::PrecisionType>(value.precision);
    AdMob::GoogleAdsMediation::RaisePaid(paid, ServedAdUnitId(source),
                                         std::string(AdMob::AdPaidInfo::FormatNative),
                                         ToAdSource(source));
  });
}

std::string VNativeAdsUnit::ServedAdUnitId(const SourcePtr& source) const {
  // Falls back to the configured id when the source is null or names no id.
  return source && !source->ad_unit_id.empty() ? source->ad_unit_id : adUnitId;
}

AdMob::AdSource VNativeAdsUnit::ToAdSource(const SourcePtr& source) {
  if (!source) return {};
  // Filled by position, so the order here must match AdSource.
  return {source->ad_source_name,           source->ad_source_id,
          source->ad_source_instance_name,  source->ad_source_instance_id,
          source->mediation_group_name,     source->mediation_ab_test_name,
          source->mediation_ab_test_variant};
}

}  // namespace TVKit::Ads::VNative
