// Base of the ad network adapters: the unit id they load, fixed at construction; and the one
// way they end a show.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "adkit/runtime/main_thread.h"
#include "engine/platform/log.h"
#include "sdk/adnetwork/ad_network_types.h"

namespace TVKit::Ads::AdMob {

class GoogleAdsUnit {
 public:
  virtual ~GoogleAdsUnit() = default;
  [[nodiscard]] const std::string& AdUnitId() const { return adUnitId_; }

 protected:
  explicit GoogleAdsUnit(std::string id) : adUnitId_(std::move(id)) {}
  const std::string adUnitId_;
};

// Ends one show of `ad` once, on the main thread: the first of its close (`finish(true)`) and
// its failure (logged, `finish(false)`); later or repeated reports of the same show are
// dropped, as is every report once the owner of `alive` died. Call on the main thread before
// the ad is shown; the SDK may report from any thread.
template <typename AdT>
void FinishShowOnce(AdT& ad, const MainThread& main, std::weak_ptr<char> alive,
                    std::string logPrefix, std::function<void(bool)> finish) {
  auto finished = std::make_shared<bool>(false);
  auto once = [finished, finish = std::move(finish)](bool success) {
    if (std::exchange(*finished, true)) return;
    finish(success);
  };
  ad.OnAdFullScreenContentClosed.Add(
      [main, alive, once] { main.Post(alive, [once] { once(true); }); });
  ad.OnAdFullScreenContentFailed.Add([main, alive, once, logPrefix](sdk::adnetwork::AdError error) {
    main.Post(alive, [once, logPrefix, error] {
      engine::Log::Error("[{}] Show failed: {}", logPrefix, error.GetMessage());
      once(false);
    });
  });
}

}  // namespace TVKit::Ads::AdMob
