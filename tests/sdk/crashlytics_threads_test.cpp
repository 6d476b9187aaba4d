// Crash reporting of the Firebase stand-in in threaded delivery: reports are stored by an SDK
// worker thread while the main thread keeps reporting and reading the counters, with no race
// that ThreadSanitizer can find.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "sdk/analytics/firebase.h"

namespace sdk::analytics {
namespace {

TEST(CrashlyticsThreads, ReportsAreStoredOnTheWorkerWhileTheGameGoesOn) {
  engine::Log::SetConsoleEnabled(false);
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "crashlytics-threads";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::HeadlessRunner runner;
  FirebaseSettings settings;
  settings.delivery = Delivery::FreeRunning;
  settings.crashReportLatencySeconds = 0.0005;
  Firebase firebase(runner.GetEngine(), settings, dir);
  Crashlytics& crashlytics = firebase.GetCrashlytics();

  constexpr int kReports = 100;
  for (int i = 0; i < kReports; ++i) {
    crashlytics.Log("before " + std::to_string(i));
    crashlytics.RecordException(std::runtime_error("report " + std::to_string(i)));
    (void)crashlytics.ReportsStored();
    if (i % 10 == 0) runner.Frames(1);
  }
  for (int i = 0; i < 2'000'000 && crashlytics.ReportsStored() < kReports; ++i)
    std::this_thread::yield();
  ASSERT_EQ(crashlytics.ReportsStored(), kReports);
  EXPECT_EQ(crashlytics.ReportsFailed(), 0);

  std::ifstream in(dir / Crashlytics::kReportsFile);
  std::set<std::string> messages;
  for (std::string line; std::getline(in, line);)
    messages.insert(nlohmann::json::parse(line)["message"].get<std::string>());
  ASSERT_EQ(messages.size(), static_cast<size_t>(kReports));
  EXPECT_TRUE(messages.contains("report 0"));
  EXPECT_TRUE(messages.contains("report 99"));
}

}  // namespace
}  // namespace sdk::analytics
