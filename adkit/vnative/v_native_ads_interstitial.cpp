/*
 * Loads one overlay at a time, shows it once and drops it when it closes. Settings made before
 * Load() go into the options built there, OnOverlayLoaded() takes the result, and Show() attaches
 * a close handler that runs Destroy(), after which Load() works again. The overlay and the two
 * flags gate these steps. Callbacks given to the plug-in carry a weak alive token, since they may
 * arrive after this object is gone.
 */
#include "adkit/vnative/v_native_ads_interstitial.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOptions;
using VKit::Monetize::Ads::NativeOverlay;

namespace {
double RealTime() {
  auto* e = engine::Engine::Current();
  return e ? e->GetClock().RealTimeSinceStartup() : 0.0;
}
}  // namespace

VNativeAdsInterstitial::VNativeAdsInterstitial(std::string id, bool media, std::string quitLayout,
                                               std::string templateName, bool reloadOnClick)
    : VNativeAdsUnit(std::move(id), media),
      layoutQuit_(std::move(quitLayout)),
      template_(std::move(templateName)),
      reloadOnClick_(reloadOnClick) {
  engine::Log::Info("[VNativeAdsInterstitial] Init Ads " + template_ + " --  " + layoutQuit_);
}

void VNativeAdsInterstitial::SetMultiAd(const std::vector<std::string>& extraAdUnitIds) {
  std::vector<std::string> kept;
  for (const auto& id : extraAdUnitIds)
    if (!id.empty()) kept.push_back(id);
  if (kept.empty()) return;
  extraAdUnitIds_ = std::move(kept);
  isMultiAd_ = true;
}

void VNativeAdsInterstitial::SetTieredAds(const std::vector<std::vector<std::string>>& slots) {
  std::vector<TierSlot> made;
  for (const auto& ids : slots) {
    // Pads short arrays: {"h"} becomes ("h", "", ""), and ids past the third are ignored.
    auto at = [&ids](size_t i) { return i < ids.size() ? ids[i] : std::string(); };
    made.push_back({at(0), at(1), at(2)});
  }
  if (!made.empty()) tierSlots_ = std::move(made);
}

std::string VNativeAdsInterstitial::BuildAdUnitId() const {
  if (tierSlots_) return TieredAdUnit{2, *tierSlots_}.ToJson();
  if (isMultiAd_ && extraAdUnitIds_ && !extraAdUnitIds_->empty()) {
    // With adUnitId "a" and extras "b" and "c" this gives "a_b_c".
    std::string id = adUnitId;
    for (const auto& extra : *extraAdUnitIds_) id += "_" + extra;
    return id;
  }
  return adUnitId;
}

void VNativeAdsInterstitial::Load() {
  // A loaded overlay blocks further loads until Destroy() clears it.
  if (isLoading_ || overlay_) return;
  isLoading_ = true;
  engine::Log::Info("[VNativeAdsInterstitial] Loading Ads");
  const auto [right, top] = NativeOverlay::GetPadding();
  auto options = NativeOptions::Builder()
                     .SetForceAdPortrait(forceAdPortrait_)
                     .SetOptionFullScreen(template_)
                     .Quit(layoutQuit_, top, right)
                     .Refresh(-1)
                     .SetPauseOnShow(true)
                     .SetTimeClose(3)
                     .SetReloadOnClick(reloadOnClick_)
                     .Build(BuildAdUnitId());
  auto alive = Alive();
  NativeOverlay::Load(options, [this, alive](std::shared_ptr<NativeOverlay> overlay,
                                             std::optional<LoadAdError> error) {
    if (!alive.expired()) OnOverlayLoaded(std::move(overlay), error);
  });
}

void VNativeAdsInterstitial::OnOverlayLoaded(std::shared_ptr<NativeOverlay> overlay,
                                             const std::optional<LoadAdError>& error) {
  // Cleared before any event is raised, so a load-failed handler can call Load() again at once.
  isLoading_ = false;
  if (!overlay) {
    engine::Log::Error("[VNativeAdsInterstitial] Load failed: {}",
                       error ? error->ToString() : LoadAdError(std::nullopt).ToString());
    RaiseLoadFailed();
    return;
  }
  engine::Log::Info("[VNativeAdsInterstitial] Loaded Ads");
  // Stored before the success event, so its handlers already see IsReady() as true.
  overlay_ = overlay;
  SubscribePaid(overlay);
  RaiseLoadSucceed();
  if (closeAdOnClick_) {
    auto alive = Alive();
    // Goes through the parameter because a success handler may have called Destroy() and emptied
    // overlay_.
    overlay->OnClicked.Add([this, alive] {
      if (!alive.expired() && overlay_) overlay_->Hide();
    });
  }
}

void VNativeAdsInterstitial::Show(BoolCallback onCallback) {
  if (!overlay_ || isShowing_) {
    if (onCallback) onCallback(false);
    return;
  }
  isShowing_ = true;
  RaiseAdShow();
  engine::Log::Info("[VNativeAdsInterstitial] : Show");
  const double shownAt = RealTime();
  auto alive = Alive();
  // Shared by all copies of the close handler, so a repeated close report neither calls back nor
  // raises the closed event twice.
  auto finished = std::make_shared<bool>(false);
  shownOverlay_ = overlay_;
  overlay_->OnClosed.Add([this, alive, shownAt, finished, onCallback] {
    // Logged ahead of the guard, which is possible because it reads only captured values and no
    // members.
    engine::Log::Info("[VNativeAdsInterstitial] : Close (visible for {:.2f}s)",
                      RealTime() - shownAt);
    if (*finished || alive.expired()) return;
    *finished = true;
    // Runs before the callback and the closed event, so either of them can already start the next
    // Load().
    Destroy();
    if (onCallback) onCallback(true);
    RaiseClosed();
  });
  overlay_->Show();
}

// May be called repeatedly. It leaves isLoading_ alone, so a load under way still delivers its
// overlay.
void VNativeAdsInterstitial::Destroy() {
  isShowing_ = false;
  if (overlay_) overlay_->Destroy();
  overlay_ = nullptr;
}

// This setter and the two below store nothing: without an overlay the call has no effect, and the
// next Load() does not pick it up.
void VNativeAdsInterstitial::SetRefreshTime(int64_t refreshTime) {
  if (overlay_) overlay_->SetRefreshTime(refreshTime);
}
void VNativeAdsInterstitial::SetQuitButtonScale(float scale) {
  if (overlay_) overlay_->SetScaleButtonQuit(scale);
}
void VNativeAdsInterstitial::SetQuitButtonCoverScale(float scale) {
  if (overlay_) overlay_->SetScaleButtonQuitCover(scale);
}

}  // namespace TVKit::Ads::VNative
