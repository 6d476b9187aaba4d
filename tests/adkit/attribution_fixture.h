// Test fixture of revenue attribution: a headless engine with the platform services (data
// dir, preferences, device region), the AppsFlyer stand-in writing into a fresh data dir, the
// in-process Java bridge and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "sdk/attribution/apps_flyer.h"
#include "sdk/java/java_bridge.h"

namespace TVKit::Ads::testing {

// Gives the running test a directory of its own, named after suite and test, so it may only be
// called while a test runs. Parameterized names contain slashes, which would nest directories:
// Texts/Suite and Case/0 become Texts_Suite.Case_0. A second call with the same area in one test
// wipes what the first one left.
inline std::filesystem::path FreshDataDir(const char* area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / area / name;
  // Emptied before use rather than after, so preferences and records of an earlier run cannot leak
  // in, while the last run's output stays on disk.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

struct AttributionFixture {
  explicit AttributionFixture(const std::string& region = "US",
                              sdk::attribution::AppsFlyerSettings settings = {})
      : dir(FreshDataDir("attribution")) {
    engine::Log::SetConsoleEnabled(false);
    sdk::java::JavaBridge::Use(sdk::java::JavaBridge::Make("inproc"));
    auto& e = runner.GetEngine();
    e.AddService<engine::Paths>(dir);
    prefs = &e.AddService<engine::Preferences>(dir / "prefs.json");
    device = &e.AddService<engine::Device>(dir);
    device->SetRegion(region);
    appsFlyer = &e.AddService<sdk::attribution::AppsFlyer>(e, std::move(settings));
  }

  // The records of one type, in order.
  [[nodiscard]] std::vector<nlohmann::json> Records(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : appsFlyer->Records())
      if (r.at("type") == type) out.push_back(r);
    return out;
  }
  // Reads the records back from disk, one JSON value per line, to compare with those held in
  // memory; a malformed line throws and fails the test.
  [[nodiscard]] std::vector<nlohmann::json> FileLines() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(appsFlyer->RecordsPath());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // Declared first, so it is set before the constructor body hands it to the services. The raw
  // pointers below own nothing.
  std::filesystem::path dir;
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  engine::Preferences* prefs = nullptr;
  engine::Device* device = nullptr;
  sdk::attribution::AppsFlyer* appsFlyer = nullptr;
};

}  // namespace TVKit::Ads::testing
