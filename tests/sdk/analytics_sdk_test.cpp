/*
 * Checks the analytics SDK on a headless engine: its dependency check, the events file, and remote
 * values that are fetched first and activated later. Asynchronous calls hand back tasks that
 * finish as the runner steps, so a test starts a call, advances the frames and then reads the task
 * or the SDK's state. Events take a shorter path and are read back from the file straight after
 * LogEvent. Each SDK instance gets a directory emptied for it, so lines from an earlier run are
 * not counted.
 */
#include "sdk/analytics/firebase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

namespace sdk::analytics {
namespace {

// Names the directory after the running test, so tests do not share files. A second call within
// one test wipes what the first call's user left there, which the loop over link and pipe relies
// on.
std::filesystem::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "firebase-sdk" /
                   (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(AnalyticsSdk, TheDependencyCheckContinuesOnTheMainThreadInALaterFrame) {
  engine::HeadlessRunner runner;
  FirebaseSettings settings;
  // A status other than Available shows that the configured value travels through the task to the
  // continuation.
  settings.dependencyStatus = DependencyStatus::UnavailableUpdating;
  Firebase sdk(runner.GetEngine(), settings, FreshDir());
  EXPECT_EQ(sdk.DefaultInstance(), nullptr);
  FirebaseApp* app = sdk.Create();
  EXPECT_EQ(sdk.DefaultInstance(), app);
  EXPECT_EQ(app->Name, "[DEFAULT]");

  auto task = sdk.CheckAndFixDependenciesAsync();
  std::optional<DependencyStatus> seen;
  std::thread::id on;
  task.ContinueWithOnMainThread([&](const SdkTask<DependencyStatus>& t) {
    seen = t.Result();
    on = std::this_thread::get_id();
  });
  runner.RunSeconds(0.3);
  EXPECT_TRUE(task.IsCompleted());
  EXPECT_FALSE(seen);  // the continuation runs in the frame after the completion
  runner.Frames(1);
  EXPECT_EQ(seen, DependencyStatus::UnavailableUpdating);
  EXPECT_EQ(on, std::this_thread::get_id());

  // A continuation added to a completed task still runs later, never at once.
  bool late = false;
  // The flag is checked before and after one frame: the callback must wait for the next frame even
  // though the result is already known.
  task.ContinueWithOnMainThread([&](const auto&) { late = true; });
  EXPECT_FALSE(late);
  runner.Frames(1);
  EXPECT_TRUE(late);
}

TEST(AnalyticsSdk, StatusNamesAreSpelledAsTheSdkSpellsThem) {
  EXPECT_EQ(ToString(DependencyStatus::Available), "Available");
  EXPECT_EQ(ToString(DependencyStatus::UnavilableMissing), "UnavilableMissing");
  EXPECT_EQ(ToString(DependencyStatus::UnavailableUpdaterequired), "UnavailableUpdaterequired");
  EXPECT_EQ(static_cast<int>(DependencyStatus::Available), 0);
}

TEST(AnalyticsSdk, EventsGoToAJsonLinesFileWhileCollectionIsOn) {
  engine::HeadlessRunner runner;
  const auto dir = FreshDir();
  Firebase sdk(runner.GetEngine(), {}, dir);
  sdk.LogEvent("mode_normal");
  sdk.SetAnalyticsCollectionEnabled(false);
  sdk.LogEvent("dropped");
  sdk.SetAnalyticsCollectionEnabled(true);
  runner.Frames(3);
  sdk.LogEvent("ump_check");
  // Read while the SDK is still alive, so each event has to be on disk when LogEvent returns, not
  // when the SDK is destroyed.
  std::ifstream in(dir / Firebase::kEventsFile);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "mode_normal");
  EXPECT_EQ(lines[1]["event"], "ump_check");
  // The runner stepped three frames between the two logged events, and the record carries the
  // frame count of its own call.
  EXPECT_EQ(lines[1]["frame"], 3);
  EXPECT_EQ(sdk.LoggedEvents(), (std::vector<std::string>{"mode_normal", "ump_check"}));
}

TEST(AnalyticsSdk, FetchStatusAndActivation) {
  engine::HeadlessRunner runner;
  FirebaseSettings settings;
  settings.remoteValues = {{"k", "v"}};
  Firebase sdk(runner.GetEngine(), settings, FreshDir());
  auto fetch = sdk.FetchAsync(0);
  // No frame has run yet: the status turns Pending inside the call itself.
  EXPECT_EQ(sdk.GetLastFetchStatus(), LastFetchStatus::Pending);
  runner.RunSeconds(0.5);
  EXPECT_TRUE(fetch.IsCompleted());
  EXPECT_FALSE(fetch.IsFaulted());
  EXPECT_EQ(sdk.GetLastFetchStatus(), LastFetchStatus::Success);
  EXPECT_TRUE(sdk.ActivatedValues().empty());  // fetched, not yet active
  auto activate = sdk.ActivateAsync();
  runner.Frames(1);
  EXPECT_TRUE(activate.Result());
  EXPECT_EQ(sdk.ActivatedValues().at("k"), "v");

  // The second fetch fails while the remote value is already "w". Activating after it must leave
  // "v" in place, so a failed fetch neither clears nor replaces the active values.
  sdk.Settings().fetchFails = true;
  sdk.Settings().remoteValues = {{"k", "w"}};
  auto failed = sdk.FetchAsync(3600);
  runner.RunSeconds(0.5);
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_EQ(sdk.GetLastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(sdk.LastCacheExpiration(), 3600);
  (void)sdk.ActivateAsync();
  EXPECT_EQ(sdk.ActivatedValues().at("k"), "v");
}

}  // namespace
}  // namespace sdk::analytics

namespace sdk::analytics {
namespace {

TEST(AnalyticsSdk, EventsNeverFollowALinkOrBlockOnAPipe) {
  for (const bool fifo : {false, true}) {
    const auto dir = FreshDir();
    std::ofstream(dir / "outside.txt") << "precious";
    const auto events = dir / Firebase::kEventsFile;
    if (fifo) {
      // Opening a pipe for writing normally blocks until a reader opens it, and nobody reads this
      // one, so a plain open would hang the test here.
      ASSERT_EQ(::mkfifo(events.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink(dir / "outside.txt", events);
    }
    engine::HeadlessRunner runner;
    engine::LogCapture log;
    Firebase sdk(runner.GetEngine(), {}, dir);
    sdk.LogEvent("mode_normal");
    std::ifstream in(dir / "outside.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "precious");
    // In the pipe pass outside.txt is not linked to anything, so this log line is what shows that
    // the event was refused.
    EXPECT_TRUE(log.Contains("the event was not written")) << (fifo ? "fifo" : "link");
  }
}

}  // namespace
}  // namespace sdk::analytics
