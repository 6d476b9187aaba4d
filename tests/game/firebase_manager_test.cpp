/*
 * Drives FirebaseManager against a scripted Firebase service in a headless engine. Each test
 * builds a Launch, whose settings choose how the dependency check and the remote fetch answer,
 * then advances time and compares the manager's queue with what the service received. Events wait
 * in Messages until the check reports Available, then leave in order. The IsFirebase flag belongs
 * to Manager and follows its own one-second delay, whatever the check answers.
 */
#include "game/services/firebase_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "game/session/manager.h"
#include "sdk/analytics/firebase.h"

namespace {

using sdk::analytics::DependencyStatus;
using sdk::analytics::Firebase;
using sdk::analytics::FirebaseSettings;

// Gives each test its own folder, named suite.test, and empties it first so that an events file
// from an earlier run can't be read back. Call it only while a test runs, because
// current_test_info() is null otherwise.
std::filesystem::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "firebase" /
                   (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

struct Launch {
  explicit Launch(FirebaseSettings settings = {}) : dir(FreshDir()) {
    engine::Log::SetConsoleEnabled(false);
    auto& e = runner.GetEngine();
    // Both services are registered before FirebaseManager is added, since a component on an active
    // object already starts its work inside AddComponent.
    e.AddService<engine::Paths>(dir);
    firebase = &e.AddService<Firebase>(e, std::move(settings));
    auto& object = runner.GetScene().CreateObject("FirebaseManager");
    manager = &object.AddComponent<FirebaseManager>();
  }
  // Reads the events back from disk, one JSON object per line. A file that was never written gives
  // an empty list; a line without an "event" key throws and fails the test.
  [[nodiscard]] std::vector<std::string> FileEvents() const {
    std::vector<std::string> out;
    std::ifstream in(firebase->EventsPath());
    for (std::string line; std::getline(in, line);)
      out.push_back(nlohmann::json::parse(line).at("event"));
    return out;
  }

  std::filesystem::path dir;
  // Declared before runner, so it is capturing before the engine exists and outlives it.
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  Firebase* firebase = nullptr;
  FirebaseManager* manager = nullptr;
};

TEST(FirebaseManager, EventsOfTheFirstFramesAreSentInOrderOnceReady) {
  Launch l;
  l.manager->LogEvent("mode_normal");
  EXPECT_EQ(l.log.Count(engine::LogLevel::Success, "<color=green>mode_normal</color>"), 1);
  l.manager->LogUMP("ump_check");
  // Two frames are too short for the check to answer, so all three events, including the one
  // logged after them, are still queued.
  l.runner.Frames(2);
  l.manager->LogEvent("mode_horror");
  EXPECT_TRUE(l.firebase->LoggedEvents().empty());
  EXPECT_FALSE(l.manager->IsInitialized);
  EXPECT_EQ(l.manager->Messages.size(), 3u);

  l.runner.RunSeconds(0.5);  // the dependency check answers Available
  EXPECT_TRUE(l.manager->IsInitialized);
  EXPECT_EQ(l.manager->app, l.firebase->DefaultInstance());
  EXPECT_EQ(l.firebase->LoggedEvents(),
            (std::vector<std::string>{"mode_normal", "ump_check", "mode_horror"}));
  EXPECT_TRUE(l.manager->Messages.empty());

  l.manager->LogUMP("ump_status_Obtained");
  EXPECT_EQ(l.firebase->LoggedEvents().back(), "ump_status_Obtained");
  // LogUMP sends the event but prints no green line, unlike LogEvent.
  EXPECT_EQ(l.log.Count(engine::LogLevel::Success, "<color=green>ump_status_Obtained</color>"), 0);
  EXPECT_EQ(l.FileEvents(), l.firebase->LoggedEvents());
}

TEST(FirebaseManager, UnavailableDependenciesLeaveEveryEventQueuedWithTheStatusName) {
  FirebaseSettings s;
  s.dependencyStatus = DependencyStatus::UnavilableMissing;
  Launch l(s);
  // Turned off first, so that finding it on at the end proves the launch turned it on.
  l.firebase->SetAnalyticsCollectionEnabled(false);
  l.manager->LogEvent("mode_battle");
  l.runner.RunSeconds(2);
  l.manager->LogUMP("ump_check");
  EXPECT_EQ(l.log.Count(engine::LogLevel::Error,
                        "Could not resolve all Firebase dependencies: UnavilableMissing"),
            1);
  EXPECT_FALSE(l.manager->IsInitialized);
  EXPECT_TRUE(l.firebase->LoggedEvents().empty());
  EXPECT_EQ(l.manager->Messages.size(), 2u);
  EXPECT_TRUE(l.firebase->AnalyticsCollectionEnabled());  // turned on whatever the status
  EXPECT_EQ(l.firebase->FetchCalls(), 0);
  EXPECT_FALSE(std::filesystem::exists(l.firebase->EventsPath()));
}

TEST(FirebaseManager, IsFirebaseIsSetAfterOneSecondWhateverTheCheckSays) {
  FirebaseSettings s;
  s.neverAnswerDependencies = true;
  Launch l(s);
  auto& holder = l.runner.GetScene().CreateObject("Manager");
  Manager& manager = holder.AddComponent<Manager>();
  // 0.9 s falls short of the one-second mark and 0.9 + 0.2 = 1.1 s is past it, while the check
  // stays unanswered throughout.
  l.runner.RunSeconds(0.9);
  EXPECT_FALSE(manager.IsFirebase);
  l.runner.RunSeconds(0.2);
  EXPECT_TRUE(manager.IsFirebase);
  EXPECT_FALSE(l.manager->IsInitialized);
  EXPECT_EQ(l.firebase->DependencyChecks(), 1);
}

TEST(FirebaseManager, TheRemoteConfigurationIsFetchedFreshAndActivatedOnSuccess) {
  FirebaseSettings s;
  s.remoteValues = {{"inter_interval", "30"}};
  Launch l(s);
  l.runner.RunSeconds(1.5);
  EXPECT_EQ(l.firebase->FetchCalls(), 1);
  EXPECT_EQ(l.firebase->LastCacheExpiration(), 0);
  EXPECT_EQ(l.firebase->Activations(), 1);
  EXPECT_EQ(l.firebase->ActivatedValues().at("inter_interval"), "30");
}

TEST(FirebaseManager, AFailedFetchKeepsThePreviousConfigurationSilently) {
  FirebaseSettings s;
  s.fetchFails = true;
  s.remoteValues = {{"inter_interval", "30"}};
  Launch l(s);
  l.runner.RunSeconds(1.5);
  EXPECT_EQ(l.firebase->FetchCalls(), 1);
  EXPECT_EQ(l.firebase->GetLastFetchStatus(), sdk::analytics::LastFetchStatus::Failure);
  EXPECT_EQ(l.firebase->Activations(), 0);
  EXPECT_TRUE(l.firebase->ActivatedValues().empty());
  EXPECT_EQ(l.log.Count(engine::LogLevel::Warning, ""), 0);
  for (const auto& line : l.log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error);
}

TEST(FirebaseManager, ASecondManagerDestroysItself) {
  Launch l;
  auto& other = l.runner.GetScene().CreateObject("Second").AddComponent<FirebaseManager>();
  // The duplicate is already destroyed when AddComponent returns, with no frame run in between.
  EXPECT_TRUE(other.IsDestroyed());
  EXPECT_EQ(FirebaseManager::Instance(), l.manager);
  EXPECT_TRUE(l.manager->Object().KeepAcrossSceneChange());
}

}  // namespace
