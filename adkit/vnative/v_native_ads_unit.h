// Common base of the native overlay units: the configured ad unit id and the report of paid
// impressions to the kit's paid hub, with the id the plug-in actually served. Building the
// first unit starts the Java bridge on a helper thread, so that the JVM is up before the first
// load and its start never stalls a frame. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "adkit/admob/ad_source.h"
#include "adkit/runtime/main_thread.h"
#include "nativeads/native_overlay.h"

namespace TVKit::Ads::VNative {

class VNativeAdsUnit {
 public:
  virtual ~VNativeAdsUnit() = default;
  VNativeAdsUnit(const VNativeAdsUnit&) = delete;
  VNativeAdsUnit& operator=(const VNativeAdsUnit&) = delete;

  std::string adUnitId;
  bool supportMedia = true;

 protected:
  explicit VNativeAdsUnit(std::string id, bool media = true);
  // Every paid report of `overlay` goes to the paid hub with the format "native".
  void SubscribePaid(const std::shared_ptr<VKit::Monetize::Ads::NativeOverlay>& overlay);
  [[nodiscard]] std::weak_ptr<char> Alive() const { return alive_.Watch(); }

 private:
  [[nodiscard]] std::string ServedAdUnitId(const VKit::Monetize::Ads::SourcePtr& source) const;
  [[nodiscard]] static AdMob::AdSource ToAdSource(const VKit::Monetize::Ads::SourcePtr& source);

  AliveToken alive_;
};

}  // namespace TVKit::Ads::VNative
