// Reloading wrapper around an interstitial unit: the shared reload policy (ReloadingFullScreen)
// with the native policy as an option (ceiling 60 s, and offline a network poll every 5 s
// instead of timed retries), optionally a reload after each show. Owned by the ads manager's
// unit table; main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/torvin/reloading_full_screen.h"

namespace TVKit::Ads::Torvin {

class TorvinAdsInterstitial final : public ReloadingFullScreen, public IAdsInterstitial {
 public:
  static constexpr float NativeMaxReloadDelay = 60.0f;

  TorvinAdsInterstitial(std::shared_ptr<IAdsInterstitial> interstitial, float reloadInterval);

  // Raises OnAdShow, then shows the inner unit in a later frame.
  void Show(BoolCallback onCallback) override;
  void SetQuitButtonCoverScale(float scale) override;

  void SetReloadAfterShow(bool reloadAfterShow) { reload_after_show = reloadAfterShow; }
  // Ceiling 60 s, and offline failures wait for the network instead of counting down.
  void UseNativeReloadPolicy() { WaitForNetworkWhenOffline(NativeMaxReloadDelay); }

  [[nodiscard]] const std::shared_ptr<IAdsInterstitial>& Inner() const { return interstitial_; }

 private:
  std::shared_ptr<IAdsInterstitial> interstitial_;
};

}  // namespace TVKit::Ads::Torvin
