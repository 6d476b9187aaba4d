// A full-screen native ad with a quit button, drawn by the overlay plug-in. It may ask for one
// of several ad unit ids (multi ad) or a tiered set of ids, and logs how long it was visible.
// Owned by the ads manager (inside its reloading wrapper); main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/showable_events.h"
#include "adkit/vnative/tiered_ad_unit.h"
#include "adkit/vnative/v_native_ads_unit.h"

namespace TVKit::Ads::VNative {

class VNativeAdsInterstitial final : public VNativeAdsUnit,
                                     public ShowableEvents,
                                     public IAdsInterstitial {
 public:
  VNativeAdsInterstitial(std::string adUnitId, bool supportMedia, std::string quitLayout,
                         std::string templateName, bool reloadOnClick);

  void SetUseOnlyPortrait(bool onlyPortrait) { forceAdPortrait_ = onlyPortrait; }
  void SetCloseAdAfterClickAd() { closeAdOnClick_ = true; }
  // Keeps the non-empty ids, in order; nothing changes when none remains.
  void SetMultiAd(const std::vector<std::string>& extraAdUnitIds);
  // One (high, medium, all) array per tier level; missing members stay empty.
  void SetTieredAds(const std::vector<std::vector<std::string>>& slots);
  // The id text sent to the plug-in: tiered JSON, else the multi-ad ids joined with "_".
  [[nodiscard]] std::string BuildAdUnitId() const;
  void Load() override;
  void Show(BoolCallback onCallback) override;
  [[nodiscard]] bool IsReady() override { return overlay_ && !isShowing_; }
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;
  void SetQuitButtonCoverScale(float scale) override;

  [[nodiscard]] bool IsLoading() const { return isLoading_; }

 private:
  void OnOverlayLoaded(std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> overlay,
                       const std::optional<VKit::Monetize::Ads::LoadAdError>& error);
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> overlay_;
  // The overlay of the last show, kept after Destroy() so that close reports already on their
  // way still reach its finish handler; replaced by the next show.
  std::shared_ptr<VKit::Monetize::Ads::NativeOverlay> shownOverlay_;
  bool isLoading_ = false;
  bool isShowing_ = false;
  std::string layoutQuit_;
  std::string template_;
  bool reloadOnClick_;
  bool closeAdOnClick_ = false;
  bool forceAdPortrait_ = false;
  bool isMultiAd_ = false;
  std::optional<std::vector<std::string>> extraAdUnitIds_;
  std::optional<std::vector<TierSlot>> tierSlots_;
};

}  // namespace TVKit::Ads::VNative
