/*
 * Wraps a plug-in client in an overlay object that passes the client's events on to its own
 * subscribers and can freeze the game while the ad shows. Load builds options, creates a client
 * and waits for its report; a success makes an overlay through Create, a failure destroys the
 * client. Show saves the time scale and freezes, and the client's close report undoes that. After
 * Destroy the overlay holds its client only weakly, and calls such as Show or Hide do nothing.
 */
#include "nativeads/native_overlay.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/ui/screen.h"

namespace VKit::Monetize::Ads {

void NativeOverlay::Load(const std::string& adUnitId, int64_t refresh, LoadCallback callback) {
  // GetPadding returns right before top, while Quit takes top before end, hence the swapped order
  // below.
  const auto [right, top] = GetPadding();
  auto options = NativeOptions::Builder()
                     .SetForceAdPortrait(true)
                     .SetOptionFullScreen("")
                     .Quit(NativeOptions::INTER_QUIT_3, top, right)
                     .Refresh(refresh)
                     .SetPauseOnShow(true)
                     .Build(adUnitId);
  Load(options, std::move(callback));
}

void NativeOverlay::Load(const std::string& adUnitId, int64_t refresh, bool /*supportMedia*/,
                         const std::string& layoutQuit, const std::string& templateName,
                         LoadCallback callback, int32_t timeClose, bool reloadOnClick) {
  const auto [right, top] = GetPadding();
  auto options = NativeOptions::Builder()
                     .SetOptionFullScreen(templateName)
                     .Quit(layoutQuit, top, right)
                     .Refresh(refresh)
                     .SetPauseOnShow(true)
                     .SetTimeClose(timeClose)
                     .SetReloadOnClick(reloadOnClick)
                     .Build(adUnitId);
  Load(options, std::move(callback));
}

void NativeOverlay::Load(const NativeOptions& options, LoadCallback callback) {
  std::shared_ptr<INativeOverlay> client = options.GetClient();
  const bool pauseOnShow = options.IsPauseOnShow();
  // The handlers live as long as the client; they must not own it.
  std::weak_ptr<INativeOverlay> weak = client;
  // Every success wraps the same client again; while an earlier overlay is still alive, both are
  // subscribed and both pass its events on.
  client->OnLoadSucceed.Add([weak, pauseOnShow, callback] {
    auto c = weak.lock();
    if (!c) return;
    auto overlay = Create(c);
    // Set before the callback runs, because the callback may call Show at once and Show reads this
    // flag.
    overlay->isPauseOnShow = pauseOnShow;
    callback(overlay, std::nullopt);
  });
  client->OnLoadFailed.Add([weak, callback](const LoadAdError& error) {
    // The failed client is destroyed before the caller hears of it. If the client is already gone,
    // the callback still gets the error.
    if (auto c = weak.lock()) c->Destroy();
    callback(nullptr, error);
  });
  // Comes after both handlers are added, so a result reported from inside this call is not missed.
  client->Load();
  engine::Log::Info("Orvo LoadAd");
}

std::shared_ptr<NativeOverlay> NativeOverlay::Create(std::shared_ptr<INativeOverlay> client) {
  std::shared_ptr<NativeOverlay> overlay(new NativeOverlay(std::move(client)));
  // Cannot move into the constructor: weak_from_this gives an empty pointer until a shared_ptr
  // owns the object, and the handlers would then never reach the overlay.
  overlay->Subscribe();
  return overlay;
}

NativeOverlay::NativeOverlay(std::shared_ptr<INativeOverlay> client) : _client(std::move(client)) {}

NativeOverlay::~NativeOverlay() {
  Unsubscribe();
}

void NativeOverlay::Subscribe() {
  // The client's handlers hold the overlay weakly, so the client does not keep it alive once its
  // owner lets go.
  std::weak_ptr<NativeOverlay> weak = weak_from_this();
  subscriptions_.impression = _client->OnImpression.Add([weak] {
    if (auto s = weak.lock()) s->OnImpression.Raise();
  });
  subscriptions_.click = _client->OnClicked.Add([weak] {
    if (auto s = weak.lock()) s->OnClicked.Raise();
  });
  subscriptions_.close = _client->OnClosed.Add([weak] {
    auto s = weak.lock();
    if (!s) return;
    // Clears the flag while testing it, so a second close report does not set the time scale
    // again. The game resumes before OnClosed is raised, so subscribers already see the restored
    // clock.
    if (std::exchange(s->_frozeGame, false)) {
      if (auto* e = engine::Engine::Current()) {
        e->GetClock().SetTimeScale(s->_timeScale);
        e->SetAudioPaused(false);
      }
    }
    s->OnClosed.Raise();
  });
  subscriptions_.paid = _client->OnAdPaidInfo.Add([weak](const AdValue& v, const SourcePtr& src) {
    auto s = weak.lock();
    if (!s) return;
    s->OnAdPaid.Raise(v);
    // A null source is replaced by the empty one, so subscribers can read its fields without a
    // null check.
    s->OnAdPaidInfo.Raise(v, src ? src : NativeAdSourceInfo::Empty());
  });
  std::weak_ptr<INativeOverlay> client = _client;
  // The pause goes straight to the client, held weakly so that this registration does not prolong
  // its life.
  subscriptions_.pause = AdsLifecycle::AddAdsOnApplicationPause([client](bool paused) {
    if (auto c = client.lock()) c->OnApplicationPause(paused);
  });
}

void NativeOverlay::Unsubscribe() {
  if (subscriptions_.pause) AdsLifecycle::RemoveAdsOnApplicationPause(subscriptions_.pause);
  subscriptions_.pause = 0;
  // After Destroy the client is reachable only through the weak pointer; if it has gone too, its
  // handlers went with it and nothing is left to remove.
  auto client = _client ? _client : retiredClient_.lock();
  if (!client) return;
  client->OnImpression.Remove(subscriptions_.impression);
  client->OnClicked.Remove(subscriptions_.click);
  client->OnClosed.Remove(subscriptions_.close);
  client->OnAdPaidInfo.Remove(subscriptions_.paid);
}

NativeOverlay& NativeOverlay::SetPauseOnShow(bool pause) {
  isPauseOnShow = pause;
  return *this;
}

void NativeOverlay::Show() {
  if (!_client) return;
  auto* e = engine::Engine::Current();
  // A clock already at 0 is not ours to resume. The _frozeGame test keeps the saved scale on a
  // repeated Show: a game at 1.5 saves 1.5 once, not the 0 set here.
  if (isPauseOnShow && e && e->GetClock().TimeScale() > 0 && !_frozeGame) {
    _timeScale = static_cast<float>(e->GetClock().TimeScale());
    _frozeGame = true;
    e->GetClock().SetTimeScale(0);
    e->SetAudioPaused(true);
  }
  _client->Show();
}

void NativeOverlay::Hide() {
  if (_client) _client->Hide();
}

// Does not restore the time scale itself; a game frozen by Show resumes when the close report
// arrives.
void NativeOverlay::Destroy() {
  if (!_client) return;
  if (subscriptions_.pause) AdsLifecycle::RemoveAdsOnApplicationPause(subscriptions_.pause);
  subscriptions_.pause = 0;
  retiredClient_ = _client;
  _client->Destroy();
  // The client keeps our handlers: reports already on their way still reach this overlay.
  _client = nullptr;
}

void NativeOverlay::SetScaleButtonQuit(float scale) {
  // Out-of-range values are pulled in, not refused: 0.05 becomes 0.1 and 3 becomes 1.
  if (_client) _client->setQuitButtonScale(std::clamp(scale, 0.1f, 1.0f));
}
void NativeOverlay::SetScaleButtonQuitCover(float scale) {
  if (_client) _client->setQuitButtonCoverScale(std::clamp(scale, 0.5f, 2.0f));
}
void NativeOverlay::SetBannerTheme(const std::string& theme) {
  if (_client) _client->setBannerTheme(theme);
}
void NativeOverlay::SetRefreshTime(int64_t seconds) {
  if (_client) _client->setRefreshTime(seconds);
}

// Clears only this overlay's own subscribers. Its handlers on the client stay, so a close still
// resumes the game.
void NativeOverlay::OnResetEvent() {
  OnImpression.Clear();
  OnClicked.Clear();
  OnClosed.Clear();
  OnAdPaid.Clear();
  OnAdPaidInfo.Clear();
}

std::pair<float, float> NativeOverlay::GetPadding() {
  const auto& s = engine::Screen::Of(engine::Engine::Current());
  const engine::Rect safe = s.SafeArea();
  // The safe area starts at the bottom left, so y + height is its upper edge. With a height of
  // 2400, y 100 and safe height 2200, the top inset is 100.
  return {static_cast<float>(s.Width()) - (safe.x + safe.width),
          static_cast<float>(s.Height()) - (safe.y + safe.height)};
}

}  // namespace VKit::Monetize::Ads
