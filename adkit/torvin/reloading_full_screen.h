// The reload policy the full-screen wrappers (TorvinAdsInterstitial, TorvinAdsRewarded)
// share: forwarding of the IAdsShowable face to the inner unit, retries of a failed load after
// an exponential back-off (ceiling 15 s unless a wrapper sets its own; real time, so retries
// go on while the gate freezes the game), optionally a network wait instead of timed retries
// while offline, and the manager's cancel of one retry. Each wrapper adds its own show.
// Owned by the ads manager's unit table; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "adkit/runtime/i_ads_unit.h"
#include "adkit/runtime/main_thread.h"
#include "adkit/runtime/reload_tasks.h"
#include "adkit/runtime/showable_events.h"

namespace TVKit::Ads::Torvin {

class ReloadingFullScreen : public ShowableEvents, public IAdsUnit {
 public:
  static constexpr float MaxReloadDelay = 15.0f;
  static constexpr float OfflineRecheckSeconds = 5.0f;

  ReloadingFullScreen(const ReloadingFullScreen&) = delete;
  ReloadingFullScreen& operator=(const ReloadingFullScreen&) = delete;
  ~ReloadingFullScreen() override;
  // Clears the cancel mark, then loads the inner unit.
  void Load() override;
  bool IsReady() override { return inner_ && inner_->IsReady(); }
  void Destroy() override;
  void SetRefreshTime(int64_t refreshTime) override;
  void SetQuitButtonScale(float scale) override;

  void SetReloadOnFail(bool reloadOnFail) { reload_on_fail = reloadOnFail; }
  // The next failed load raises OnLoadFailed but schedules no retry.
  void CancelReloadOnFail() { cancelNextReload_ = true; }
  [[nodiscard]] bool IsWaitingForNetwork() const { return isWaitingForNetwork_; }

  bool reload_after_show = false;
  bool reload_on_fail = true;

 protected:
  // Log lines of the wrapper's own load and of the inner unit's close; empty: none.
  struct LogLines {
    std::string_view load;
    std::string_view close;
  };
  ReloadingFullScreen(std::shared_ptr<IAdsShowable> inner, float reloadInterval, LogLines logs);

  // Ceiling `maxReloadDelay`, and offline failures wait for the network (polled every
  // OfflineRecheckSeconds) instead of counting down.
  void WaitForNetworkWhenOffline(float maxReloadDelay);
  // Runs `step` on the main thread in a later frame, unless the wrapper is gone by then.
  void PostToMainThread(std::function<void()> step);
  [[nodiscard]] std::weak_ptr<char> Alive() const { return alive_.Watch(); }

 private:
  void OnInnerLoadFailed();
  engine::Task RetryAfter(float seconds);
  engine::Task WaitForNetwork();
  std::shared_ptr<IAdsShowable> inner_;
  const float reloadInterval_;
  const LogLines logs_;
  int consecutiveFails_ = 0;
  float maxReloadDelay_ = MaxReloadDelay;
  bool cancelNextReload_ = false;
  bool waitForNetwork_ = false;
  bool isWaitingForNetwork_ = false;
  HandlerId failedId_ = 0, succeedId_ = 0, closedId_ = 0;
  MainThread mainThread_;
  AliveToken alive_;
  ReloadTasks tasks_;
};

}  // namespace TVKit::Ads::Torvin
