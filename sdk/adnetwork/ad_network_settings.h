// How the ad network stand-in behaves: latencies, fill, failures, misbehaviour, paid values,
// rewards and where callbacks arrive. Set on the main thread; every operation reads the
// values in force when it is called.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sdk/adnetwork/ad_network_types.h"
#include "sdk/common/sdk_delivery.h"

namespace sdk::adnetwork {

struct AdNetworkSettings {
  using Delivery = sdk::Delivery;
  // As the real SDK: callbacks on its own threads. Deterministic delivery is the friendly
  // mode of the few unit tests that step frame by frame through the main-thread queue.
  Delivery delivery = Delivery::Threaded;
  int workerThreads = 2;
  uint32_t seed = 1;  // for the fill draw

  double initLatencySeconds = 0.2;
  double loadLatencySeconds = 0.5;
  double fillRate = 1.0;  // share of loads that bring an ad
  bool neverAnswerLoads = false;
  std::string loadFailureMessage = "No fill.";

  // A shown full-screen ad closes by itself after this long; below 0 it stays until the
  // close button is used (AdNetwork::CloseTopFullScreenAd).
  double showDurationSeconds = 3.0;
  bool showFails = false;
  std::string showFailureMessage = "The ad failed to show.";
  double showFailureDelaySeconds = 0.1;
  bool duplicateCloseEvents = false;
  // A misbehaving SDK: after the close, also report a show failure for the same show.
  bool failureAfterClose = false;
  // A misbehaving SDK: the close is reported this long after the ad went away (0: at once),
  // or never at all.
  double lateCloseSeconds = 0;
  bool closeNeverReported = false;
  // As on a phone: a full-screen ad is an activity of its own, so the application is paused
  // while it is up and resumed when it goes away.
  bool pausesApp = true;

  bool rewardEarned = true;
  double rewardDelaySeconds = 1.0;  // after the show; a close before it means no reward
  std::string rewardType = "coins";
  double rewardAmount = 10;

  bool paidEvents = true;
  double paidDelaySeconds = 0.2;  // after the show (banners: after each load); may pass the close
  int64_t paidValueMicros = 12'500;
  std::string currencyCode = "USD";
  PrecisionType precision = PrecisionType::Precise;

  // Banner views reload themselves this often once loaded; 0 = never.
  double bannerRefreshSeconds = 0;

  // What the response information of a served ad says.
  std::optional<AdapterResponseInfo> loadedAdapter = AdapterResponseInfo{
      "AdMob Network", "5450213213286189855", "AdMob (default)", "AdMob:default"};
  std::optional<std::map<std::string, std::string>> responseExtras =
      std::map<std::string, std::string>{{"mediation_group_name", "Default"},
                                         {"mediation_ab_test_name", "Control"},
                                         {"mediation_ab_test_variant", "A"}};
};

}  // namespace sdk::adnetwork
