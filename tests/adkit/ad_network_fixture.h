// Test fixture: a headless engine with the ad network stand-in in deterministic delivery,
// a log capture, and a recorder of the paid-event hub.
#pragma once

#include <memory>
#include <vector>

#include "adkit/admob/google_ads_mediation.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "sdk/adnetwork/ad_network.h"

namespace TVKit::Ads::testing {

// Member order matters: network and reachability are services of the engine inside runner, so
// runner is built before them and destroyed after them.
struct AdNetworkFixture {
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  sdk::adnetwork::AdNetwork& network;
  engine::Network& reachability;
  std::vector<AdMob::AdPaidInfo> paid;
  HandlerId paidId = 0;

  explicit AdNetworkFixture(sdk::adnetwork::AdNetworkSettings settings = {})
      : network(runner.GetEngine().AddService<sdk::adnetwork::AdNetwork>(runner.GetEngine(),
                                                                         std::move(settings))),
        reachability(runner.GetEngine().AddService<engine::Network>()) {
    engine::Log::SetConsoleEnabled(false);
    // The hub is static and outlives the fixture, while the handler captures this; the id is kept
    // so that the destructor can take it out again.
    paidId = AdMob::GoogleAdsMediation::OnPaidInfo().Add(
        [this](const AdMob::AdPaidInfo& info) { paid.push_back(info); });
  }
  // Without this a later paid event would write into a destroyed vector.
  ~AdNetworkFixture() { AdMob::GoogleAdsMediation::OnPaidInfo().Remove(paidId); }

  // The live settings, so a test can change them between runs.
  sdk::adnetwork::AdNetworkSettings& Settings() { return network.Settings(); }
  void Run(double seconds) { runner.RunSeconds(seconds); }
  engine::Engine& Engine() { return runner.GetEngine(); }
};

}  // namespace TVKit::Ads::testing
