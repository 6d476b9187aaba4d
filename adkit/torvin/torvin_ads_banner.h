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

  EventSource<>& OnShowed() override { return onShowed_; }
  EventSource<>& OnHidden() override { return onHidden_; }
  EventSource<>& OnLoadFailed() override { return onLoadFailed_; }
  EventSource<>& OnLoadSucceed() override { return onLoadSucceed_; }
  bool IsShowed() override { return banner_ && banner_->IsShowed(); }
  void Show() override;
  void Hide() override;
  void Load() override;
  void Destroy() override;
  bool IsReady() override { return banner_ && banner_->IsReady(); }
  void SetRefreshTime(int64_t refreshTime) override;
  void SetBannerTheme(const std::string& theme) override;

  [[nodiscard]] bool HideByOtherAd() const { return hideByOtherAd_; }
  void HideByOtherAd(bool hidden) { hideByOtherAd_ = hidden; }
  // Drops every subscriber of OnHidden (it keeps only the empty handler).
  void ClearOnHiddenEvent() { onHidden_.ResetToEmptyHandler(); }

  [[nodiscard]] const std::shared_ptr<IAdsBanner>& Inner() const { return banner_; }

 private:
  engine::Task RetryAfter(float seconds);

  Event<> onShowed_{Event<>::kPrefilled};
  Event<> onHidden_{Event<>::kPrefilled};
  Event<> onLoadFailed_{Event<>::kPrefilled};
  Event<> onLoadSucceed_{Event<>::kPrefilled};
  std::shared_ptr<IAdsBanner> banner_;
  const float reloadInterval_;
  int consecutiveFails_ = 0;
  bool hideByOtherAd_ = false;
  HandlerId failedId_ = 0, succeedId_ = 0, showedId_ = 0, hiddenId_ = 0;
  ReloadTasks tasks_;
};

}  // namespace TVKit::Ads::Torvin
