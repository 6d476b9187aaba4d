// Tells every live overlay when the app goes to the background (true) and comes back (false).
// One relay component on the persistent object "VKitAdsLifecycle", created on first use in the
// current scene. Main thread only; the subscriber list is a static store of the class.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "nativeads/native_event.h"

namespace VKit::Monetize::Ads {

class AdsLifecycle final : public engine::Cloneable<AdsLifecycle> {
 public:
  using Id = NativeEvent<bool>::Id;
  static Id AddAdsOnApplicationPause(std::function<void(bool)> handler);
  static void RemoveAdsOnApplicationPause(Id id);
  // The relay of the current scene, made when missing.
  static AdsLifecycle& Instance();

 protected:
  void OnApplicationPause(bool paused) override;
};

}  // namespace VKit::Monetize::Ads
