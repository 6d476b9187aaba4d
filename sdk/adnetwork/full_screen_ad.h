// Full-screen ads of the ad network stand-in: interstitial, rewarded, rewarded interstitial
// and app-open. Load, can-show and show are called on the main thread; the load completion
// and the ad events (closed, failed, paid, reward) arrive on SDK worker threads or through
// the main-thread queue, as the network's settings say. An ad shows once; events already
// under way for a show still arrive after Destroy (a paid report may follow the close).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sdk/adnetwork/ad_network_types.h"
#include "sdk/adnetwork/sdk_event.h"

namespace sdk::adnetwork {

class AdNetworkCore;

enum class FullScreenFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen };

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  [[nodiscard]] bool CanShowAd() const { return !destroyed_ && !shown_; }
  // Releases the ad: it can no longer be shown.
  void Destroy() { destroyed_ = true; }
  [[nodiscard]] bool IsDestroyed() const { return destroyed_; }
  [[nodiscard]] ResponseInfoPtr GetResponseInfo() const { return responseInfo_; }
  [[nodiscard]] const std::string& AdUnitId() const { return adUnitId_; }
  [[nodiscard]] FullScreenFormat Format() const { return format_; }

  SdkEvent<> OnAdFullScreenContentOpened;
  SdkEvent<> OnAdFullScreenContentClosed;
  SdkEvent<AdError> OnAdFullScreenContentFailed;
  SdkEvent<AdValue> OnAdPaid;

 protected:
  FullScreenAd(std::weak_ptr<AdNetworkCore> core, FullScreenFormat format, std::string adUnitId,
               ResponseInfoPtr responseInfo);

  template <typename T>
  using LoadCallback = std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)>;
  using Maker = std::function<std::shared_ptr<FullScreenAd>(std::weak_ptr<AdNetworkCore>,
                                                            std::string, ResponseInfoPtr)>;
  using Untyped = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;
  // Asks the running network for an ad; the callback comes once (unless the network is set
  // never to answer) with the ad or an error.
  static void LoadUntyped(const std::string& adUnitId, Maker make, Untyped callback);
  void ShowWithReward(std::function<void(Reward)> onReward);

 private:
  struct ShowPlan;
  void RunStep(std::shared_ptr<const ShowPlan> plan, size_t index);
  void CloseOnce();
  void ReportClose();

  std::weak_ptr<AdNetworkCore> core_;
  const FullScreenFormat format_;
  const std::string adUnitId_;
  const ResponseInfoPtr responseInfo_;
  std::atomic<bool> destroyed_{false};
  std::atomic<bool> shown_{false};
  std::atomic<bool> finished_{false};  // the show ended (closed or failed)
  std::atomic<uint64_t> overlay_{0};
  std::shared_ptr<const ShowPlan> plan_;  // written by Show before any event is scheduled
};

// The four formats: the same ad with the format's load and show.
class InterstitialAd final : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   LoadCallback<InterstitialAd> callback);
  void Show() { ShowWithReward(nullptr); }
  InterstitialAd(std::weak_ptr<AdNetworkCore> core, std::string id, ResponseInfoPtr info)
      : FullScreenAd(std::move(core), FullScreenFormat::Interstitial, std::move(id),
                     std::move(info)) {}
};

class RewardedAd final : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   LoadCallback<RewardedAd> callback);
  // onReward comes when the user earns the reward, on whatever thread the SDK delivers on.
  void Show(std::function<void(Reward)> onReward) { ShowWithReward(std::move(onReward)); }
  RewardedAd(std::weak_ptr<AdNetworkCore> core, std::string id, ResponseInfoPtr info)
      : FullScreenAd(std::move(core), FullScreenFormat::Rewarded, std::move(id), std::move(info)) {}
};

class RewardedInterstitialAd final : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   LoadCallback<RewardedInterstitialAd> callback);
  void Show(std::function<void(Reward)> onReward) { ShowWithReward(std::move(onReward)); }
  RewardedInterstitialAd(std::weak_ptr<AdNetworkCore> core, std::string id, ResponseInfoPtr info)
      : FullScreenAd(std::move(core), FullScreenFormat::RewardedInterstitial, std::move(id),
                     std::move(info)) {}
};

class AppOpenAd final : public FullScreenAd {
 public:
  static void Load(const std::string& adUnitId, const AdRequest& request,
                   LoadCallback<AppOpenAd> callback);
  void Show() { ShowWithReward(nullptr); }
  AppOpenAd(std::weak_ptr<AdNetworkCore> core, std::string id, ResponseInfoPtr info)
      : FullScreenAd(std::move(core), FullScreenFormat::AppOpen, std::move(id), std::move(info)) {}
};

}  // namespace sdk::adnetwork
