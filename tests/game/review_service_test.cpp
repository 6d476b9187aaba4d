#include "game/services/in_app_review_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

#include "sdk/analytics/firebase.h"
#include "sdk/review/in_app_review.h"

namespace {

namespace fs = std::filesystem;
using sdk::review::InAppReview;
using sdk::review::ReviewErrorCode;
using sdk::review::ReviewSettings;

// Has no behaviour of its own; it carries the flow's tasks, which depend on its object being
// active.
struct Runner : engine::Cloneable<Runner> {};

// Empties the directory so that a mark stored by an earlier run cannot make the service answer at
// once.
fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "review" /
                 (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct ReviewRig {
  explicit ReviewRig(ReviewSettings s = {}, bool reviewedBefore = false) : dir(FreshDir()) {
    // A global switch that stays off after the rig is gone. LogCapture still receives the lines.
    engine::Log::SetConsoleEnabled(false);
    auto& e = runner.GetEngine();
    prefs = &e.AddService<engine::Preferences>(dir / "prefs.json");
    // Stored before a test makes its request, as if an earlier session had asked for the review.
    if (reviewedBefore) prefs->SetInt(InAppReviewService::ReviewKey, 1);
    store = &e.AddService<InAppReview>(e, std::move(s));
    holder = &runner.GetScene().CreateObject("GameAds");
    owner = &holder->AddComponent<Runner>();
  }
  void Request() {
    InAppReviewService::RequestReview(owner, [this] { ++finished; });
  }
  // Reads the file itself and not the service's memory, so it shows what has reached the disk. A
  // missing file gives an empty string.
  [[nodiscard]] std::string PrefsFileText() const {
    std::ifstream in(dir / "prefs.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir;
  engine::HeadlessRunner runner;
  engine::Preferences* prefs = nullptr;
  InAppReview* store = nullptr;
  engine::SceneObject* holder = nullptr;
  Runner* owner = nullptr;
  // Counts the callbacks, so that a second one for the same request is noticed.
  int finished = 0;
};

TEST(ReviewService, StoresTheMarkBeforeTheFlowAndFinishesAfterIt) {
  ReviewSettings s;
  // Keeps the dialog open until a test presses a button, which leaves time to look at the flow
  // half way.
  s.answer = ReviewSettings::Answer::Wait;
  ReviewRig rig(s);
  EXPECT_FALSE(InAppReviewService::IsReviewed());
  rig.Request();
  // Stored and on disk before a single frame of the flow ran.
  EXPECT_TRUE(InAppReviewService::IsReviewed());
  // Spells the key out instead of using ReviewKey. Changing the constant would make the service
  // forget marks already saved under this name.
  EXPECT_EQ(rig.prefs->GetInt("rating_finish"), 1);
  EXPECT_NE(rig.PrefsFileText().find("\"rating_finish\""), std::string::npos);
  EXPECT_EQ(rig.finished, 0);

  rig.runner.RunSeconds(5);
  ASSERT_TRUE(rig.store->Dialog().has_value()) << "the flow waits for the player";
  EXPECT_EQ(rig.finished, 0);
  EXPECT_TRUE(rig.store->PressDialogButton(sdk::review::ReviewDialogButton::Star5));
  // The flow runs on frames, so it needs some to notice the answer and finish.
  rig.runner.Frames(3);
  EXPECT_EQ(rig.finished, 1);
  EXPECT_EQ(rig.store->FlowRequests(), 1);
  EXPECT_EQ(rig.store->FlowLaunches(), 1);
}

TEST(ReviewService, AnEarlierReviewAnswersAtOnceWithoutTheStore) {
  ReviewRig rig({}, /*reviewedBefore=*/true);
  EXPECT_TRUE(InAppReviewService::IsReviewed());
  rig.Request();
  EXPECT_EQ(rig.finished, 1) << "called back within the call";
  // Gives a flow started by mistake time to reach the store or to call back again.
  rig.runner.RunSeconds(5);
  EXPECT_EQ(rig.finished, 1);
  EXPECT_EQ(rig.store->ManagersCreated(), 0);
  EXPECT_EQ(rig.store->FlowRequests(), 0);
  EXPECT_EQ(rig.store->DialogsShown(), 0);
}

// One way the store can fail: configure prepares the settings, line is the warning expected, and
// launches tells whether the flow got as far as the launch step.
struct FlowError {
  const char* name;
  void (*configure)(ReviewSettings&);
  const char* line;
  int launches;
};

class ReviewServiceErrors : public ::testing::TestWithParam<FlowError> {};

TEST_P(ReviewServiceErrors, AreLoggedAndEndTheFlowNormally) {
  ReviewSettings s;
  GetParam().configure(s);
  ReviewRig rig(s);
  // Created after the rig, so lines logged during the set-up are not counted.
  engine::LogCapture log;
  rig.Request();
  rig.runner.RunSeconds(5);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, GetParam().line), 1) << GetParam().line;
  EXPECT_EQ(rig.finished, 1);
  // A failed request stops before the launch and gives 0; a launch that fails has still been tried
  // and gives 1.
  EXPECT_EQ(rig.store->FlowLaunches(), GetParam().launches);
  EXPECT_EQ(rig.store->DialogsShown(), 0);
  EXPECT_TRUE(InAppReviewService::IsReviewed());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReviewServiceErrors,
    ::testing::Values(
        FlowError{"Request",
                  [](ReviewSettings& s) { s.requestError = ReviewErrorCode::ErrorRequestingFlow; },
                  "[Rate] RequestReviewFlow failed: ErrorRequestingFlow", 0},
        FlowError{"NoStore", [](ReviewSettings& s) { s.playStoreInstalled = false; },
                  "[Rate] RequestReviewFlow failed: PlayStoreNotFound", 0},
        FlowError{"Launch",
                  [](ReviewSettings& s) { s.launchError = ReviewErrorCode::ErrorLaunchingFlow; },
                  "[Rate] LaunchReviewFlow failed: ErrorLaunchingFlow", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame runs before the first checks, so the failure is caught and the callback made inside
// RequestReview itself.
TEST(ReviewService, AFlowThatCannotStartIsReportedAndNotTriedAgain) {
  ReviewSettings s;
  s.managerCreationFails = true;
  s.managerCreationError = "review library missing";
  ReviewRig rig(s);
  engine::LogCapture log;
  rig.Request();
  EXPECT_EQ(rig.finished, 1);
  EXPECT_TRUE(log.Contains("[RatingService] request failed: review library missing"));
  EXPECT_TRUE(InAppReviewService::IsReviewed());
  // The store would work from now on, but the stored mark answers first. That is why
  // ManagersCreated stays 0 and the failure line is logged once.
  rig.store->Settings().managerCreationFails = false;
  rig.Request();
  rig.runner.RunSeconds(5);
  EXPECT_EQ(rig.finished, 2);
  EXPECT_EQ(rig.store->ManagersCreated(), 0);
  EXPECT_EQ(log.Count("[RatingService] request failed: review library missing"), 1);
}

TEST(ReviewService, AFlowThatCannotStartBecomesOneNonFatalReport) {
  ReviewSettings s;
  s.managerCreationFails = true;
  s.managerCreationError = "review library missing";
  ReviewRig rig(s);
  auto& e = rig.runner.GetEngine();
  // With this service present, the failure is also kept as a report, both in memory and as a line
  // in a file in the rig's directory.
  auto& firebase =
      e.AddService<sdk::analytics::Firebase>(e, sdk::analytics::FirebaseSettings{}, rig.dir);
  rig.Request();
  rig.Request();  // answered at once: the mark is stored, so nothing is reported again
  rig.runner.RunSeconds(1);
  EXPECT_EQ(rig.finished, 2);
  const auto reports = firebase.GetCrashlytics().Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "[RatingService] request failed: review library missing");
  std::ifstream in(rig.dir / sdk::analytics::Crashlytics::kReportsFile);
  std::vector<nlohmann::json> lines;
  // One JSON object a line. parse throws on a malformed line, which fails the test.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["type"], "non_fatal");
  EXPECT_EQ(lines[0]["message"], "[RatingService] request failed: review library missing");
}

TEST(ReviewService, AReportThatCannotBeWrittenIsAWarningAndTheFlowStillEnds) {
  ReviewSettings s;
  s.managerCreationFails = true;
  s.managerCreationError = "review library missing";
  ReviewRig rig(s);
  auto& e = rig.runner.GetEngine();
  // The directory is not created, so the report file cannot be opened there. The last check shows
  // that the service does not make the directory either.
  const fs::path missing = rig.dir / "no-such-dir";
  auto& firebase =
      e.AddService<sdk::analytics::Firebase>(e, sdk::analytics::FirebaseSettings{}, missing);
  engine::LogCapture log;
  rig.Request();
  EXPECT_EQ(rig.finished, 1);
  rig.runner.RunSeconds(1);
  EXPECT_EQ(firebase.GetCrashlytics().ReportsFailed(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "[Crashlytics] " +
                                                     (missing / "crashlytics.jsonl").string() +
                                                     ": the non-fatal report was not written"),
            1);
  EXPECT_TRUE(InAppReviewService::IsReviewed());
  EXPECT_FALSE(fs::exists(missing));
}

TEST(ReviewService, AnInactiveRunnerCannotStartTheFlow) {
  ReviewRig rig;
  // Tasks cannot start on an inactive object, so the request fails before it reaches the store.
  rig.holder->SetActive(false);
  engine::LogCapture log;
  rig.Request();
  EXPECT_EQ(rig.finished, 1);
  EXPECT_TRUE(log.Contains("[RatingService] request failed: "));
  EXPECT_EQ(rig.store->FlowRequests(), 0);
}

TEST(ReviewService, AFlowStoppedHalfWayStillFinishes) {
  ReviewSettings s;
  s.answer = ReviewSettings::Answer::Wait;
  ReviewRig rig(s);
  rig.Request();
  rig.runner.RunSeconds(2);
  ASSERT_TRUE(rig.store->Dialog().has_value());
  EXPECT_EQ(rig.finished, 0);
  // The callback comes within this call, before another frame runs, so stopping the task is itself
  // enough to finish the request.
  rig.holder->SetActive(false);  // stops the runner's tasks
  EXPECT_EQ(rig.finished, 1);
  // The dialog is still open and takes the press, but the stopped flow must not call back a second
  // time.
  EXPECT_TRUE(rig.store->PressDialogButton(sdk::review::ReviewDialogButton::NotNow));
  rig.runner.RunSeconds(1);
  EXPECT_EQ(rig.finished, 1);
}

}  // namespace
