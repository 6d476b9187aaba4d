// Reloading wrapper around a rewarded unit: forwards the interface, retries failed loads
// after an exponential back-off (ceiling 15 s, real time), reloads after a failed show and,
// when asked, after a rewarded one, and lets the manager cancel one retry. Owned by the ads
// manager's unit table; main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_rewarded.h"
#include "adkit/runtime/i_ads_unit.h"
#include "adkit/runtime/main_thread.h"
#include "adkit/runtime/reload_tasks.h"

namespace TVKit::Ads::Torvin {

class TorvinAdsRewarded final : public IAdsRewarded, public IAdsUnit {
 public:
  static constexpr float MaxReloadDelay = 15.0f;

  TorvinAdsRewarded(std::shared_ptr<IAdsRewarded> rewarded, float reloadInterval);
  ~TorvinAdsRewarded() override;

  EventSource<>& OnAdShow() override { return _onAdShow; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  EventSource<>& OnClosed() override { return _onClosed; }
  void Load() override;
  bool IsReady() override { return _rewarded && _rewarded->IsReady(); }
  void Show(Callback onRewarded, Callback onFailed) override;
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;

  void SetReloadAfterShow() { reload_after_show = true; }
  void SetReloadOnFail(bool reloadOnFail) { reload_on_fail = reloadOnFail; }
  void CancelReloadOnFail() { _cancelNextReload = true; }

  [[nodiscard]] const std::shared_ptr<IAdsRewarded>& Inner() const { return _rewarded; }

  bool reload_after_show = false;
  bool reload_on_fail = true;

 private:
  void OnInnerLoadFailed();
  engine::Task RetryAfter(float seconds);

  Event<> _onAdShow{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  Event<> _onClosed{Event<>::kPrefilled};
  std::shared_ptr<IAdsRewarded> _rewarded;
  const float _reloadInterval;
  int _consecutiveFails = 0;
  bool _cancelNextReload = false;
  HandlerId _failedId = 0, _succeedId = 0, _closedId = 0;
  MainThread _mainThread;
  AliveToken _alive;
  ReloadTasks _tasks;
};

}  // namespace TVKit::Ads::Torvin
