// Reloading wrapper around a banner unit: forwards the interface, always retries a failed
// load after an exponential back-off (ceiling 15 s, real time), and remembers whether the
// banner was hidden to make room for a full-screen ad, in which case it keeps the inner
// OnHidden to itself. Owned by the ads manager's unit table; main thread only (inner banner
// events already arrive on the main thread).
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_banner.h"
#include "adkit/runtime/i_ads_unit.h"
#include "adkit/runtime/main_thread.h"
#include "adkit/runtime/reload_tasks.h"

namespace TVKit::Ads::Torvin {

class TorvinAdsBanner final : public IAdsBanner, public IAdsUnit {
 public:
  static constexpr float MaxReloadDelay = 15.0f;

  TorvinAdsBanner(std::shared_ptr<IAdsBanner> banner, float reloadInterval);
  ~TorvinAdsBanner() override;

  EventSource<>& OnShowed() override { return _onShowed; }
  EventSource<>& OnHidden() override { return _onHidden; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  bool IsShowed() override { return _banner && _banner->IsShowed(); }
  void Show() override;
  void Hide() override;
  void Load() override;
  void Destroy() override;
  bool IsReady() override { return _banner && _banner->IsReady(); }
  void SetRefreshTime(int64_t refreshTime) override;
  void SetBannerTheme(const std::string& theme) override;

  [[nodiscard]] bool HideByOtherAd() const { return _hideByOtherAd; }
  void HideByOtherAd(bool hidden) { _hideByOtherAd = hidden; }
  // Drops every subscriber of OnHidden (it keeps only the empty handler).
  void ClearOnHiddenEvent() { _onHidden.ResetToEmptyHandler(); }

  [[nodiscard]] const std::shared_ptr<IAdsBanner>& Inner() const { return _banner; }

 private:
  engine::Task RetryAfter(float seconds);

  Event<> _onShowed{Event<>::kPrefilled};
  Event<> _onHidden{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  std::shared_ptr<IAdsBanner> _banner;
  const float _reloadInterval;
  int _consecutiveFails = 0;
  bool _hideByOtherAd = false;
  HandlerId _failedId = 0, _succeedId = 0, _showedId = 0, _hiddenId = 0;
  ReloadTasks _tasks;
};

}  // namespace TVKit::Ads::Torvin
