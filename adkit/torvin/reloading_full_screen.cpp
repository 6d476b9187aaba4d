/*
 * Keeps one full-screen unit loading through failures. The constructor subscribes to the inner
 * unit's events: success resets the failure count, a close is passed on, and a failure is raised
 * and may then start a timed retry or a network poll. Both coroutines end in the inner Load, whose
 * outcome returns through the same handlers.
 */
#include "adkit/torvin/reloading_full_screen.h"

#include <utility>

#include "engine/platform/log.h"

namespace TVKit::Ads::Torvin {

ReloadingFullScreen::ReloadingFullScreen(std::shared_ptr<IAdsShowable> inner, float reloadInterval,
                                         LogLines logs)
    : inner_(std::move(inner)), reloadInterval_(reloadInterval), logs_(logs) {
  if (!inner_) return;
  failedId_ = inner_->OnLoadFailed().Add([this] { OnInnerLoadFailed(); });
  succeedId_ = inner_->OnLoadSucceed().Add([this] {
    consecutiveFails_ = 0;
    RaiseLoadSucceed();
  });
  closedId_ = inner_->OnClosed().Add([this] {
    if (!logs_.close.empty()) engine::Log::Info(logs_.close);
    RaiseClosed();
  });
}

ReloadingFullScreen::~ReloadingFullScreen() {
  tasks_.StopAll();
  if (!inner_) return;
  // The handlers capture this and the inner unit is shared, so it may outlive the wrapper and must
  // not keep them.
  inner_->OnLoadFailed().Remove(failedId_);
  inner_->OnLoadSucceed().Remove(succeedId_);
  inner_->OnClosed().Remove(closedId_);
}

void ReloadingFullScreen::Load() {
  if (!logs_.load.empty()) engine::Log::Info(logs_.load);
  cancelNextReload_ = false;
  if (inner_) inner_->Load();
}

void ReloadingFullScreen::Destroy() {
  if (inner_) inner_->Destroy();
}

void ReloadingFullScreen::SetRefreshTime(int64_t refreshTime) {
  if (inner_) inner_->SetRefreshTime(refreshTime);
}

void ReloadingFullScreen::SetQuitButtonScale(float scale) {
  if (inner_) inner_->SetQuitButtonScale(scale);
}

void ReloadingFullScreen::WaitForNetworkWhenOffline(float maxReloadDelay) {
  maxReloadDelay_ = maxReloadDelay;
  waitForNetwork_ = true;
}

void ReloadingFullScreen::PostToMainThread(std::function<void()> step) {
  mainThread_.Post(alive_.Watch(), std::move(step));
}

void ReloadingFullScreen::OnInnerLoadFailed() {
  mainThread_.RunOrPost(alive_.Watch(), [this] {
    RaiseLoadFailed();
    // Tested after the event is raised, so a subscriber of OnLoadFailed can still cancel the retry
    // of this very failure.
    if (cancelNextReload_) {
      cancelNextReload_ = false;
      return;
    }
    if (!reload_on_fail) return;
    if (!waitForNetwork_ || ReloadTasks::IsOnline()) {
      // The count is read before it grows: with interval 2 and ceiling 15 the waits are 2, 4, 8,
      // then 15 instead of 16.
      const float delay = ReloadTasks::Delay(reloadInterval_, consecutiveFails_, maxReloadDelay_);
      ++consecutiveFails_;
      tasks_.Start(RetryAfter(delay));
      return;
    }
    // Offline with a network wait: no timed retries, one network poll at most.
    if (isWaitingForNetwork_) return;
    isWaitingForNetwork_ = true;
    tasks_.Start(WaitForNetwork());
  });
}

engine::Task ReloadingFullScreen::RetryAfter(float seconds) {
  co_await engine::WaitRealSeconds{seconds};
  // Bypasses the wrapper's own Load, so a cancel mark set during the wait still applies if this
  // retry fails.
  if (inner_) inner_->Load();
}

engine::Task ReloadingFullScreen::WaitForNetwork() {
  while (!ReloadTasks::IsOnline()) co_await engine::WaitRealSeconds{OfflineRecheckSeconds};
  // Cleared before the load, because a new offline failure can start another poll only while this
  // is false.
  isWaitingForNetwork_ = false;
  if (inner_) inner_->Load();
}

}  // namespace TVKit::Ads::Torvin
