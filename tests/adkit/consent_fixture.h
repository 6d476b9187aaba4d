// Test fixture of the consent flow: a headless engine with the consent SDK stand-in in
// deterministic delivery, network reachability, the in-process Java bridge (where the SDK
// stores the TCF values) and a log capture.
#pragma once

#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"
#include "sdk/consent/consent_sdk.h"
#include "sdk/java/java_bridge.h"

namespace TVKit::Ads::testing {

struct ConsentFixture {
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  sdk::consent::ConsentSdk& sdk;
  engine::Network& network;

  explicit ConsentFixture(sdk::consent::ConsentSdkSettings settings = {})
      : sdk((UseInProcessBridge(), runner.GetEngine().AddService<sdk::consent::ConsentSdk>(
                                       runner.GetEngine(), std::move(settings)))),
        network(runner.GetEngine().AddService<engine::Network>()) {
    engine::Log::SetConsoleEnabled(false);
  }

  static void UseInProcessBridge() {
    sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
  }

  sdk::consent::ConsentSdkSettings& Settings() { return sdk.Settings(); }
  void Run(double seconds) { runner.RunSeconds(seconds); }
  [[nodiscard]] double Now() { return runner.GetEngine().GetClock().RealTimeSinceStartup(); }
  void SetOnline(bool online) {
    network.SetReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                   : engine::NetworkReachability::NotReachable);
  }
  [[nodiscard]] int Warnings(const std::string& text) const {
    return log.Count(engine::LogLevel::Warning, text);
  }
};

inline constexpr const char* kTimeoutWarning =
    "[GoogleUMPConsent] Timed out waiting for consent callback, resuming game; consent flow "
    "keeps running.";

}  // namespace TVKit::Ads::testing
