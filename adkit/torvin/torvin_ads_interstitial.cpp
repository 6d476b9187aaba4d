/*
 * Shows an interstitial in two steps on top of the shared reload policy. Show raises OnAdShow at
 * once, then posts the inner show to a later frame. The inner unit's answer goes to the caller's
 * callback and, if asked for, on to a new load.
 */
#include "adkit/torvin/torvin_ads_interstitial.h"

#include <utility>

#include "engine/platform/log.h"

namespace TVKit::Ads::Torvin {

// The base is initialised before the member, so it copies the pointer first and the move comes
// last.
TorvinAdsInterstitial::TorvinAdsInterstitial(std::shared_ptr<IAdsInterstitial> interstitial,
                                             float reloadInterval)
    : ReloadingFullScreen(interstitial, reloadInterval,
                          {"TorvinAdsInterstititial.Load()", "TorvinAdsInterstitial : Close"}),
      interstitial_(std::move(interstitial)) {}

void TorvinAdsInterstitial::Show(BoolCallback onCallback) {
  RaiseAdShow();
  BoolCallback handedOn = std::move(onCallback);
  if (reload_after_show) {
    // The caller's callback runs first and may destroy the wrapper, hence the check before Load.
    // The reload follows either result, and the flag counts as it stood when Show was called.
    handedOn = [first = std::move(handedOn), this, alive = Alive()](bool result) {
      if (first) first(result);
      if (!alive.expired()) Load();
    };
  }
  engine::Log::Info("TorvinAdsInterstitial.Show()");
  PostToMainThread([this, handedOn = std::move(handedOn)] {
    if (interstitial_) {
      interstitial_->Show(handedOn);
    } else if (handedOn) {
      handedOn(false);
    }
  });
}

void TorvinAdsInterstitial::SetQuitButtonCoverScale(float scale) {
  if (interstitial_) interstitial_->SetQuitButtonCoverScale(scale);
}

}  // namespace TVKit::Ads::Torvin
