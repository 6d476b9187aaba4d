/*
 * Loads full-screen test ads and plays out each show as a timed script. A load draws fill at once
 * and delivers the ad or an error after a delay; a show copies the settings into a plan of steps
 * sorted by time, and RunStep raises one step's event, then schedules the next. The close timer
 * and the overlay's close button both end in CloseOnce, where an atomic flag lets only the first
 * through. Scheduled jobs hold the ad strongly and the network core weakly, so a show under way
 * keeps its ad alive but not the network.
 */
#include "sdk/adnetwork/full_screen_ad.h"

#include <algorithm>
#include <vector>

#include "engine/platform/log.h"
#include "sdk/adnetwork/ad_network.h"

namespace sdk::adnetwork {

// Snapshot of the settings for one show, shared read-only by its jobs, so a settings change during
// the show affects only later ones.
struct FullScreenAd::ShowPlan {
  enum class Kind { Opened, Paid, Reward, Close, Fail };
  struct Step {
    double at;
    Kind kind;
  };
  std::vector<Step> steps;
  AdValue paid;
  Reward reward;
  std::function<void(Reward)> onReward;
  std::string failureMessage;
  bool duplicateClose = false;
  bool failureAfterClose = false;
  double lateCloseSeconds = 0;
  bool closeNeverReported = false;
  bool pausesApp = false;
};

namespace {

const char* FormatName(FullScreenFormat format) {
  switch (format) {
    case FullScreenFormat::Interstitial:
      return "Interstitial";
    case FullScreenFormat::Rewarded:
      return "Rewarded";
    case FullScreenFormat::RewardedInterstitial:
      return "Rewarded interstitial";
    case FullScreenFormat::AppOpen:
      return "App open";
  }
  // Reached only by a value outside the enumerators.
  return "Full screen";
}

// Bridges the typed callback to the untyped loader. The downcast is sound because the maker passed
// alongside builds a T; a failed load's null pointer stays null.
template <typename T>
void LoadFormat(const std::string& adUnitId,
                const std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)>& cb,
                auto loadUntyped) {
  loadUntyped(
      adUnitId,
      [](std::weak_ptr<AdNetworkCore> core, std::string id,
         ResponseInfoPtr info) -> std::shared_ptr<FullScreenAd> {
        return std::make_shared<T>(std::move(core), std::move(id), std::move(info));
      },
      [cb](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error) {
        if (cb) cb(std::static_pointer_cast<T>(std::move(ad)), std::move(error));
      });
}

}  // namespace

FullScreenAd::FullScreenAd(std::weak_ptr<AdNetworkCore> core, FullScreenFormat format,
                           std::string adUnitId, ResponseInfoPtr responseInfo)
    : core_(std::move(core)),
      format_(format),
      adUnitId_(std::move(adUnitId)),
      responseInfo_(std::move(responseInfo)) {}

void FullScreenAd::LoadUntyped(const std::string& adUnitId, Maker make, Untyped callback) {
  AdNetwork* network = AdNetwork::Current();
  if (!network) {
    engine::Log::Warning("[AdNetwork] the ad network is not running; load of {} dropped", adUnitId);
    return;
  }
  const auto& core = network->Core();
  ++core->loadRequests;
  const AdNetworkSettings& s = core->settings;
  // Counted as a request, but leaves before the fill draw, so it uses up no random number.
  if (s.neverAnswerLoads) return;
  if (core->RollFill()) {
    // The ad and its response information are made during the call; only the delivery waits. If
    // the job is dropped at shutdown, the callback never comes.
    auto ad = make(core, adUnitId, core->MakeResponseInfo());
    core->Schedule(s.loadLatencySeconds, [ad = std::move(ad), callback = std::move(callback)] {
      callback(ad, std::nullopt);
    });
  } else {
    core->Schedule(s.loadLatencySeconds,
                   [message = s.loadFailureMessage, callback = std::move(callback)] {
                     callback(nullptr, LoadAdError{message});
                   });
  }
}

void FullScreenAd::ShowWithReward(std::function<void(Reward)> onReward) {
  auto core = core_.lock();
  if (!core) return;
  if (!CanShowAd()) {
    // A refusal is scheduled too, with zero delay, and leaves an earlier show's state untouched.
    core->Schedule(0, [self = shared_from_this()] {
      self->OnAdFullScreenContentFailed.Invoke(
          AdError{"The ad cannot be shown: it was already shown or released."});
    });
    return;
  }
  shown_ = true;
  ++core->shows;
  const AdNetworkSettings& s = core->settings;
  auto plan = std::make_shared<ShowPlan>();
  plan->failureMessage = s.showFailureMessage;
  plan->duplicateClose = s.duplicateCloseEvents;
  plan->failureAfterClose = s.failureAfterClose;
  plan->lateCloseSeconds = s.lateCloseSeconds;
  plan->closeNeverReported = s.closeNeverReported;
  plan->pausesApp = s.pausesApp;
  using Kind = ShowPlan::Kind;
  if (s.showFails) {
    plan->steps.push_back({s.showFailureDelaySeconds, Kind::Fail});
  } else {
    plan->steps.push_back({0, Kind::Opened});
    if (s.paidEvents) {
      plan->paid = {s.paidValueMicros, s.currencyCode, s.precision};
      plan->steps.push_back({s.paidDelaySeconds, Kind::Paid});
    }
    // A tie counts as closing first: with the reward at 1.0 s, a 1.0 s show earns nothing and a
    // 3.0 s show earns it. A negative duration has no timed close, so the reward stays possible.
    const bool closesFirst =
        s.showDurationSeconds >= 0 && s.showDurationSeconds <= s.rewardDelaySeconds;
    if (onReward && s.rewardEarned && !closesFirst) {
      plan->onReward = std::move(onReward);
      plan->reward = {s.rewardType, s.rewardAmount};
      plan->steps.push_back({s.rewardDelaySeconds, Kind::Reward});
    }
    if (s.showDurationSeconds >= 0) plan->steps.push_back({s.showDurationSeconds, Kind::Close});
    // Stability keeps Opened first when another step also has delay 0. The default settings give
    // Opened 0, Paid 0.2, Reward 1.0, Close 3.0.
    std::stable_sort(plan->steps.begin(), plan->steps.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    std::weak_ptr<FullScreenAd> weakSelf = weak_from_this();
    overlay_ = core->AddOverlay({0,
                                 AdOverlay::Kind::FullScreen,
                                 FormatName(format_),
                                 adUnitId_,
                                 std::string("Test Ad - ") + FormatName(format_),
                                 {},
                                 AdPosition::Center},
                                [weakSelf, weakCore = core_] {
                                  // Weak references, because the core stores this handler: strong
                                  // ones would keep the ad alive through its overlay and the core
                                  // through itself.
                                  auto self = weakSelf.lock();
                                  auto c = weakCore.lock();
                                  if (self && c) c->Schedule(0, [self] { self->CloseOnce(); });
                                });
  }
  // Must precede the first job: CloseOnce and ReportClose dereference plan_ without a null check.
  plan_ = plan;
  core->Schedule(plan->steps.front().at,
                 [self = shared_from_this(), plan] { self->RunStep(plan, 0); });
}

// Delays are differences between step times: 0, 0.2, 1.0, 3.0 are scheduled as 0, 0.2, 0.8, 2.0.
// The next step is scheduled only after this one's handlers return, so a slow handler pushes back
// the rest.
void FullScreenAd::RunStep(std::shared_ptr<const ShowPlan> plan, size_t index) {
  const ShowPlan::Step& step = plan->steps[index];
  switch (step.kind) {
    case ShowPlan::Kind::Opened:
      if (plan->pausesApp)
        if (auto core = core_.lock()) core->RequestAppPause(true);
      OnAdFullScreenContentOpened.Invoke();
      break;
    case ShowPlan::Kind::Paid:
      // No finished_ check here, so a payment is still reported after an early press of the close
      // button.
      OnAdPaid.Invoke(plan->paid);
      break;
    case ShowPlan::Kind::Reward:
      // The player may have closed the ad before the reward was due.
      if (!finished_) plan->onReward(plan->reward);
      break;
    case ShowPlan::Kind::Close:
      CloseOnce();
      break;
    case ShowPlan::Kind::Fail:
      if (!finished_.exchange(true))
        OnAdFullScreenContentFailed.Invoke(AdError{plan->failureMessage});
      break;
  }
  // An early close does not cut the chain; the remaining Close step then finds finished_ set and
  // does nothing.
  if (index + 1 >= plan->steps.size()) return;
  if (auto core = core_.lock()) {
    core->Schedule(plan->steps[index + 1].at - step.at,
                   [self = shared_from_this(), plan, index] { self->RunStep(plan, index + 1); });
  }
}

void FullScreenAd::CloseOnce() {
  // Timer and button can arrive on different threads; the exchange makes the loser leave before it
  // touches the overlay or resumes the application again.
  if (finished_.exchange(true)) return;
  auto core = core_.lock();
  if (core) {
    core->RemoveOverlay(overlay_);
    // The ad's screen is gone: the application comes back before the SDK reports the close.
    if (plan_->pausesApp) core->RequestAppPause(false);
  }
  // Only the report is withheld; the overlay is already gone and the application resumed.
  if (plan_->closeNeverReported) return;
  // Without a core nothing can be scheduled, so a late close is then reported at once.
  if (plan_->lateCloseSeconds > 0 && core) {
    core->Schedule(plan_->lateCloseSeconds, [self = shared_from_this()] { self->ReportClose(); });
    return;
  }
  ReportClose();
}

void FullScreenAd::ReportClose() {
  OnAdFullScreenContentClosed.Invoke();
  if (plan_->duplicateClose) OnAdFullScreenContentClosed.Invoke();
  if (plan_->failureAfterClose) OnAdFullScreenContentFailed.Invoke(AdError{plan_->failureMessage});
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                          LoadCallback<InterstitialAd> callback) {
  // The loader is passed in because it is protected: this member may name it, the free helper may
  // not.
  LoadFormat<InterstitialAd>(adUnitId, callback, &FullScreenAd::LoadUntyped);
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                      LoadCallback<RewardedAd> callback) {
  LoadFormat<RewardedAd>(adUnitId, callback, &FullScreenAd::LoadUntyped);
}

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                                  LoadCallback<RewardedInterstitialAd> callback) {
  LoadFormat<RewardedInterstitialAd>(adUnitId, callback, &FullScreenAd::LoadUntyped);
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& /*request*/,
                     LoadCallback<AppOpenAd> callback) {
  LoadFormat<AppOpenAd>(adUnitId, callback, &FullScreenAd::LoadUntyped);
}

}  // namespace sdk::adnetwork
