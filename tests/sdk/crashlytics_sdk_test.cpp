/*
 * Checks how a recorded exception becomes a stored crash report. Recording captures the exception,
 * the frame and the breadcrumbs logged so far, and puts the report in memory at once; writing it
 * to the file happens after a latency, as the runner advances. The stored and failed counters show
 * how that second step ended. A failure there surfaces as a warning in the log and is not thrown
 * at the caller.
 */
#include "sdk/analytics/crashlytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "sdk/analytics/firebase.h"

namespace sdk::analytics {
namespace {

namespace fs = std::filesystem;

fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "crashlytics-sdk" /
                   (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that does not exist gives an empty list, so a missing report shows up as a wrong count. A
// line that is not valid JSON throws and fails the test.
std::vector<nlohmann::json> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(CrashlyticsSdk, ANonFatalReportIsStoredLaterWithItsTypeTextAndBreadcrumbs) {
  engine::HeadlessRunner runner;
  const fs::path dir = FreshDir();
  FirebaseSettings settings;
  settings.crashReportLatencySeconds = 0.1;
  auto& firebase = runner.GetEngine().AddService<Firebase>(runner.GetEngine(), settings, dir);
  Crashlytics* crashlytics = Crashlytics::Current();
  // The static accessor must lead to the same object that the Firebase service owns.
  ASSERT_EQ(crashlytics, &firebase.GetCrashlytics());
  EXPECT_EQ(crashlytics->ReportsPath(), dir / Crashlytics::kReportsFile);

  runner.Frames(2);
  crashlytics->Log("opened home");
  crashlytics->Log("chose a theme");
  crashlytics->RecordException(std::runtime_error("the flow could not start"));
  // Logged after the exception but before the report reaches the file. The first report must still
  // hold two breadcrumbs, which shows that they are copied when the exception is recorded and not
  // when it is written.
  crashlytics->Log("after the report");
  ASSERT_EQ(crashlytics->Reports().size(), 1u);
  EXPECT_FALSE(fs::exists(dir / Crashlytics::kReportsFile)) << "the SDK stores it later";
  EXPECT_EQ(crashlytics->ReportsStored(), 0);

  runner.RunSeconds(0.1);
  EXPECT_EQ(crashlytics->ReportsStored(), 1);
  EXPECT_EQ(crashlytics->ReportsFailed(), 0);
  const auto lines = ReadLines(dir / Crashlytics::kReportsFile);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["type"], "non_fatal");
  // The stored name is the readable C++ type with its namespace, although RecordException is given
  // just the exception object.
  EXPECT_EQ(lines[0]["exception"], "std::runtime_error");
  EXPECT_EQ(lines[0]["message"], "the flow could not start");
  EXPECT_EQ(lines[0]["logs"], nlohmann::json::array({"opened home", "chose a theme"}));
  // This is the frame of the recording. The write came about 0.1 s later, when the frame count had
  // moved on.
  EXPECT_EQ(lines[0]["frame"], 2);

  // A second report appends, and carries every breadcrumb so far.
  crashlytics->RecordException(std::out_of_range("slot 11"));
  runner.RunSeconds(0.2);
  const auto both = ReadLines(dir / Crashlytics::kReportsFile);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1]["exception"], "std::out_of_range");
  EXPECT_EQ(both[1]["logs"].size(), 3u);
  EXPECT_EQ(both[1]["logs"][2], "after the report");
}

TEST(CrashlyticsSdk, KeepsOnlyTheNewestBreadcrumbs) {
  engine::HeadlessRunner runner;
  Firebase firebase(runner.GetEngine(), {}, FreshDir());
  Crashlytics& crashlytics = firebase.GetCrashlytics();
  // Five more than the limit, so steps 0 to 4 fall out and the oldest one left is step 5. The
  // newest is the last one logged, numbered total - 1.
  const int total = static_cast<int>(Crashlytics::kMaxLogs) + 5;
  for (int i = 0; i < total; ++i) crashlytics.Log("step " + std::to_string(i));
  crashlytics.RecordException(std::runtime_error("late"));
  // No frame has run yet, so this reads the report from memory before its delivery.
  const auto reports = crashlytics.Reports();
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].logs.size(), Crashlytics::kMaxLogs);
  EXPECT_EQ(reports[0].logs.front(), "step 5");
  EXPECT_EQ(reports[0].logs.back(), "step " + std::to_string(total - 1));
}

TEST(CrashlyticsSdk, WithoutADataDirTheReportStaysInMemory) {
  engine::HeadlessRunner runner;
  Firebase firebase(runner.GetEngine());
  // Capturing starts after the SDK is built, so the empty log speaks for the recording and
  // delivery alone.
  engine::LogCapture log;
  firebase.GetCrashlytics().RecordException(std::runtime_error("kept"));
  runner.Frames(10);
  EXPECT_TRUE(firebase.GetCrashlytics().ReportsPath().empty());
  // With no directory there is no path to write to, yet the report counts as stored and causes no
  // warning.
  EXPECT_EQ(firebase.GetCrashlytics().ReportsStored(), 1);
  EXPECT_TRUE(log.Lines().empty());
}

// Each row sets up one kind of failure: a directory that cannot take the file, or a refusal by the
// SDK with the given text.
struct FailureRow {
  const char* name;
  bool unwritableDir;
  const char* refusal;
  const char* warning;  // a fragment of the one warning line
};
class CrashlyticsFailures : public ::testing::TestWithParam<FailureRow> {};

TEST_P(CrashlyticsFailures, BecomeAWarningAndNothingElse) {
  engine::HeadlessRunner runner;
  const fs::path dir = FreshDir();
  // A data dir that does not exist cannot take the file.
  const fs::path dataDir = GetParam().unwritableDir ? dir / "missing" / "deeper" : dir;
  FirebaseSettings settings;
  settings.crashReportError = GetParam().refusal;
  Firebase firebase(runner.GetEngine(), settings, dataDir);
  engine::LogCapture log;
  // The call returns normally because the failure comes to light during the wait that follows,
  // when the report is delivered.
  EXPECT_NO_THROW(firebase.GetCrashlytics().RecordException(std::runtime_error("lost")));
  runner.RunSeconds(0.5);
  EXPECT_EQ(firebase.GetCrashlytics().ReportsFailed(), 1);
  EXPECT_EQ(firebase.GetCrashlytics().ReportsStored(), 0);
  int warnings = 0;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Warning &&
        line.text.find(GetParam().warning) != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1) << GetParam().warning;
  // Together with the count above, this means that the expected warning is the whole log output:
  // no second warning and no message at another level.
  EXPECT_EQ(log.Lines().size(), 1u);
  // For the missing directory this also shows that the SDK does not create the path on its own.
  EXPECT_FALSE(fs::exists(dataDir / Crashlytics::kReportsFile));
}

// The last argument names each case after its row. gtest accepts letters, digits and underscores
// in such names and needs them to be unique, so row names must not contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, CrashlyticsFailures,
    ::testing::Values(FailureRow{"UnwritableFile", true, "",
                                 "crashlytics.jsonl: the non-fatal report was not "
                                 "written"},
                      FailureRow{"RefusedBySdk", false, "not set up",
                                 "[Crashlytics] the non-fatal report was refused: not set up"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sdk::analytics
