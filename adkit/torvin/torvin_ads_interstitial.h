// Reloading wrapper around an interstitial unit: retries failed loads after an exponential
// back-off (ceiling 15 s; 60 s with the native policy, which offline polls the network every
// 5 s instead), optionally reloads after each show, and lets the manager cancel one retry.
// Retry waits count real time, so they go on while the gate freezes the game. Owned by the
// ads manager's unit table; main thread only.
#pragma once

#include <memory>

#include "adkit/runtime/i_ads_interstitial.h"
#include "adkit/runtime/i_ads_unit.h"
#include "adkit/runtime/main_thread.h"
#include "adkit/runtime/reload_tasks.h"

namespace TVKit::Ads::Torvin {

class TorvinAdsInterstitial final : public IAdsInterstitial, public IAdsUnit {
 public:
  static constexpr float MaxReloadDelay = 15.0f;
  static constexpr float NativeMaxReloadDelay = 60.0f;
  static constexpr float OfflineRecheckSeconds = 5.0f;

  TorvinAdsInterstitial(std::shared_ptr<IAdsInterstitial> interstitial, float reloadInterval);
  ~TorvinAdsInterstitial() override;

  EventSource<>& OnAdShow() override { return _onAdShow; }
  EventSource<>& OnLoadFailed() override { return _onLoadFailed; }
  EventSource<>& OnLoadSucceed() override { return _onLoadSucceed; }
  EventSource<>& OnClosed() override { return _onClosed; }
  void Load() override;
  void Show(BoolCallback onCallback) override;
  bool IsReady() override { return _interstitial && _interstitial->IsReady(); }
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;
  void SetQuitButtonCoverScale(float scale) override;

  void SetReloadAfterShow(bool reloadAfterShow) { reload_after_show = reloadAfterShow; }
  void SetReloadOnFail(bool reloadOnFail) { reload_on_fail = reloadOnFail; }
  // Ceiling 60 s, and offline failures wait for the network instead of counting down.
  void UseNativeReloadPolicy();
  // The next failed load raises OnLoadFailed but schedules no retry.
  void CancelReloadOnFail() { _cancelNextReload = true; }

  [[nodiscard]] const std::shared_ptr<IAdsInterstitial>& Inner() const { return _interstitial; }
  [[nodiscard]] bool IsWaitingForNetwork() const { return _isWaitingForNetwork; }

  bool reload_after_show = false;
  bool reload_on_fail = true;

 private:
  void OnInnerLoadFailed();
  engine::Task RetryAfter(float seconds);
  engine::Task WaitForNetwork();

  Event<> _onAdShow{Event<>::kPrefilled};
  Event<> _onLoadFailed{Event<>::kPrefilled};
  Event<> _onLoadSucceed{Event<>::kPrefilled};
  Event<> _onClosed{Event<>::kPrefilled};
  std::shared_ptr<IAdsInterstitial> _interstitial;
  const float _reloadInterval;
  int _consecutiveFails = 0;
  float _maxReloadDelay = MaxReloadDelay;
  bool _cancelNextReload = false;
  bool _waitForNetwork = false;
  bool _isWaitingForNetwork = false;
  HandlerId _failedId = 0, _succeedId = 0, _closedId = 0;
  MainThread _mainThread;
  AliveToken _alive;
  ReloadTasks _tasks;
};

}  // namespace TVKit::Ads::Torvin
