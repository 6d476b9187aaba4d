/*
 * Takes one full-screen overlay through load, show and close, and is empty again afterwards.
 * Load() sends the id text chosen by BuildAdUnitId() and passes the result to OnOverlayLoaded(),
 * which holds the overlay for Show(). The close report ends the show: it destroys the overlay,
 * answers the caller and raises OnClosed, and a new Load() is then needed. Id and click settings
 * must be made before the load they are meant for.
 */
#include "adkit/vnative/v_native_ads_interstitial.h"

#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace TVKit::Ads::VNative {

using VKit::Monetize::Ads::LoadAdError;
using VKit::Monetize::Ads::NativeOptions;
using VKit::Monetize::Ads::NativeOverlay;

namespace {
// Gives 0 when no engine is current; the value is used only for the visible time in the log.
double RealTime() {
  auto* e = engine::Engine::Current();
  return e ? e->GetClock().RealTimeSinceStartup() : 0.0;
}
}  // namespace

VNativeAdsInterstitial::VNativeAdsInterstitial(std::string id, bool media, std::string quitLayout,
                                               std::string templateName, bool reloadOnClick)
    : VNativeAdsUnit(std::move(id), media),
      _layoutQuit(std::move(quitLayout)),
      _template(std::move(templateName)),
      _reloadOnClick(reloadOnClick) {
  engine::Log::Info("[VNativeAdsInterstitial] Init Ads " + _template + " --  " + _layoutQuit);
}

void VNativeAdsInterstitial::SetMultiAd(const std::vector<std::string>& extraAdUnitIds) {
  std::vector<std::string> kept;
  for (const auto& id : extraAdUnitIds)
    if (!id.empty()) kept.push_back(id);
  if (kept.empty()) return;
  _extraAdUnitIds = std::move(kept);
  _isMultiAd = true;
}

void VNativeAdsInterstitial::SetTieredAds(const std::vector<std::vector<std::string>>& slots) {
  std::vector<TierSlot> made;
  for (const auto& ids : slots) {
    // Pads a short list and ignores ids past the third: {"h", "m"} becomes the slot ("h", "m",
    // "").
    auto at = [&ids](size_t i) { return i < ids.size() ? ids[i] : std::string(); };
    made.push_back({at(0), at(1), at(2)});
  }
  if (!made.empty()) _tierSlots = std::move(made);
}

std::string VNativeAdsInterstitial::BuildAdUnitId() const {
  // Tiers win over multi ad, and adUnitId is not part of their text. Otherwise "a" with the extras
  // {"b", "", "c"} gives "a_b_c", as SetMultiAd() has dropped the empty one.
  if (_tierSlots) return TieredAdUnit{2, *_tierSlots}.ToJson();
  if (_isMultiAd && _extraAdUnitIds && !_extraAdUnitIds->empty()) {
    std::string id = adUnitId;
    for (const auto& extra : *_extraAdUnitIds) id += "_" + extra;
    return id;
  }
  return adUnitId;
}

void VNativeAdsInterstitial::Load() {
  if (_isLoading || _overlay) return;
  _isLoading = true;
  engine::Log::Info("[VNativeAdsInterstitial] Loading Ads");
  // The pair arrives as right, top, but Quit() below is given top first.
  const auto [right, top] = NativeOverlay::GetPadding();
  auto options = NativeOptions::Builder()
                     .SetForceAdPortrait(_forceAdPortrait)
                     .SetOptionFullScreen(_template)
                     .Quit(_layoutQuit, top, right)
                     .Refresh(-1)
                     .SetPauseOnShow(true)
                     .SetTimeClose(3)
                     .SetReloadOnClick(_reloadOnClick)
                     .Build(BuildAdUnitId());
  auto alive = Alive();
  NativeOverlay::Load(options, [this, alive](std::shared_ptr<NativeOverlay> overlay,
                                             std::optional<LoadAdError> error) {
    if (!alive.expired()) OnOverlayLoaded(std::move(overlay), error);
  });
}

void VNativeAdsInterstitial::OnOverlayLoaded(std::shared_ptr<NativeOverlay> overlay,
                                             const std::optional<LoadAdError>& error) {
  // Cleared before the events go out, so that a failure handler can call Load() again at once.
  _isLoading = false;
  if (!overlay) {
    engine::Log::Error("[VNativeAdsInterstitial] Load failed: {}",
                       error ? error->ToString() : LoadAdError(std::nullopt).ToString());
    _onLoadFailed.Invoke();
    return;
  }
  engine::Log::Info("[VNativeAdsInterstitial] Loaded Ads");
  _overlay = overlay;
  SubscribePaid(overlay);
  _onLoadSucceed.Invoke();
  if (_closeAdOnClick) {
    auto alive = Alive();
    // Added to the local overlay because a success handler may already have changed _overlay; the
    // click itself tests _overlay again, as Destroy() may have cleared it by then.
    overlay->OnClicked.Add([this, alive] {
      if (!alive.expired() && _overlay) _overlay->Hide();
    });
  }
}

void VNativeAdsInterstitial::Show(BoolCallback onCallback) {
  if (!_overlay || _isShowing) {
    if (onCallback) onCallback(false);
    return;
  }
  _isShowing = true;
  _onAdShow.Invoke();
  engine::Log::Info("[VNativeAdsInterstitial] : Show");
  const double shownAt = RealTime();
  auto alive = Alive();
  // Shared by the handler's copies, so a repeated close report is logged but answers the caller
  // only once.
  auto finished = std::make_shared<bool>(false);
  _shownOverlay = _overlay;
  _overlay->OnClosed.Add([this, alive, shownAt, finished, onCallback] {
    engine::Log::Info("[VNativeAdsInterstitial] : Close (visible for {:.2f}s)",
                      RealTime() - shownAt);
    if (*finished || alive.expired()) return;
    *finished = true;
    // Comes before the callback and the event, so that either of them can call Load() and not be
    // turned away by the old overlay.
    Destroy();
    if (onCallback) onCallback(true);
    _onClosed.Invoke();
  });
  // Comes last, so that the close handler is in place before the ad can be closed.
  _overlay->Show();
}

void VNativeAdsInterstitial::Destroy() {
  _isShowing = false;
  if (_overlay) _overlay->Destroy();
  _overlay = nullptr;
}

void VNativeAdsInterstitial::SetRefreshTime(int64_t refreshTime) {
  if (_overlay) _overlay->SetRefreshTime(refreshTime);
}
void VNativeAdsInterstitial::SetQuitButtonScale(float scale) {
  if (_overlay) _overlay->SetScaleButtonQuit(scale);
}
void VNativeAdsInterstitial::SetQuitButtonCoverScale(float scale) {
  if (_overlay) _overlay->SetScaleButtonQuitCover(scale);
}

}  // namespace TVKit::Ads::VNative
