/*
 * Tests the review flow from request to answer on the runner's simulated time, with nothing drawn.
 * A ReviewManager binds to the InAppReview service of the running engine; its request yields the
 * information that a launch then uses up. Store holds the runner and the service, and the tests
 * choose the service's behaviour through ReviewSettings. Operations end only as frames run, so a
 * test starts a step, advances the runner and then checks both the error code the game sees and
 * the records the service keeps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "sdk/review/in_app_review.h"
#include "sdk/review/review_manager.h"

namespace sdk::review {
namespace {

// Must exist before a ReviewManager is built, since the manager looks for the running service in
// its constructor. Declared first in a test, it also outlives the manager.
struct Store {
  explicit Store(ReviewSettings s = {}) {
    engine::Log::SetConsoleEnabled(false);
    service = &runner.GetEngine().AddService<InAppReview>(runner.GetEngine(), std::move(s));
  }
  engine::HeadlessRunner runner;
  InAppReview* service = nullptr;
};

// Requests the flow and runs until it is done (at most `seconds`).
std::optional<ReviewOperation<PlayReviewInfo>> Request(Store& store, ReviewManager& manager,
                                                       double seconds = 1.0) {
  // When time runs out the operation is returned unfinished, so callers have to check it before
  // they use its result.
  auto op = manager.RequestReviewFlow();
  for (double t = 0; t < seconds && !op.IsDone(); t += store.runner.Step()) store.runner.Frames(1);
  return op;
}

TEST(ReviewSdk, RequestThenLaunchShowsTheDialogUntilThePlayerAnswers) {
  ReviewSettings s;
  s.answer = ReviewSettings::Answer::Rate;
  s.answerStars = 4;
  s.answerSeconds = 2.0;
  Store store(s);
  ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  // 0.25 seconds are too few and the 0.35 reached below are enough, which puts the default request
  // latency between the two.
  store.runner.RunSeconds(0.25);
  EXPECT_FALSE(request.IsDone()) << "the request takes its latency";
  store.runner.RunSeconds(0.1);
  ASSERT_TRUE(request.IsDone());
  EXPECT_TRUE(request.IsSuccessful());
  EXPECT_EQ(request.Error(), ReviewErrorCode::NoError);
  const PlayReviewInfo info = request.GetResult();
  ASSERT_TRUE(info.Valid());

  auto launch = manager.LaunchReviewFlow(info);
  store.runner.RunSeconds(0.3);
  ASSERT_TRUE(store.service->Dialog().has_value());
  EXPECT_EQ(store.service->Dialog()->title, "Rate us");
  // Five stars and "Not now".
  EXPECT_EQ(store.service->Dialog()->buttons.size(), 6u);
  EXPECT_FALSE(launch.IsDone()) << "the flow waits for the player";
  // The answer comes 2 seconds after the dialog, which was up by the end of the 0.3 seconds above,
  // so 2.1 more are enough to pass it.
  store.runner.RunSeconds(2.1);
  EXPECT_FALSE(store.service->Dialog().has_value());
  ASSERT_TRUE(launch.IsDone());
  EXPECT_TRUE(launch.IsSuccessful());
  ASSERT_EQ(store.service->Answers().size(), 1u);
  EXPECT_EQ(store.service->Answers()[0].stars, 4);
  EXPECT_EQ(store.service->FlowRequests(), 1);
  EXPECT_EQ(store.service->FlowLaunches(), 1);
  EXPECT_EQ(store.service->DialogsShown(), 1);
}

TEST(ReviewSdk, ThePlayersClickEndsAWaitingFlowWhateverTheChoice) {
  ReviewSettings s;
  s.answer = ReviewSettings::Answer::Wait;
  Store store(s);
  EXPECT_FALSE(store.service->PressDialogButton(ReviewDialogButton::NotNow)) << "no dialog yet";
  ReviewManager manager;
  auto request = Request(store, manager);
  auto launch = manager.LaunchReviewFlow(request->GetResult());
  // Half a minute without an answer shows that Wait has no time limit that would end the flow
  // within it.
  store.runner.RunSeconds(30);
  ASSERT_TRUE(store.service->Dialog().has_value());
  EXPECT_FALSE(launch.IsDone());
  EXPECT_TRUE(store.service->PressDialogButton(ReviewDialogButton::NotNow));
  EXPECT_FALSE(launch.IsDone()) << "the outcome reaches the game in a later frame";
  store.runner.Frames(1);
  EXPECT_TRUE(launch.IsSuccessful());
  ASSERT_EQ(store.service->Answers().size(), 1u);
  // "Not now" is recorded as an answer with 0 stars, and the flow still counts as successful, so
  // the game cannot tell the choice from the operation.
  EXPECT_EQ(store.service->Answers()[0].stars, 0);
  // The first press took the dialog away, so there is nothing left to press.
  EXPECT_FALSE(store.service->PressDialogButton(ReviewDialogButton::Star5));
}

struct ErrorCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*configure)(ReviewSettings&);
  ReviewErrorCode requestError;
  ReviewErrorCode launchError;  // when the request succeeded
};

class ReviewSdkErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReviewSdkErrors, EachStepEndsWithItsErrorCode) {
  ReviewSettings s;
  GetParam().configure(s);
  Store store(s);
  ReviewManager manager;
  auto request = Request(store, manager);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), GetParam().requestError);
  // A failed request gives no valid information to launch with, so the case ends here. The table
  // rows that fail this early carry NoError as launchError only to fill the field.
  if (GetParam().requestError != ReviewErrorCode::NoError) {
    EXPECT_FALSE(request->IsSuccessful());
    EXPECT_FALSE(request->GetResult().Valid());
    return;
  }
  auto launch = manager.LaunchReviewFlow(request->GetResult());
  store.runner.RunSeconds(3);
  ASSERT_TRUE(launch.IsDone());
  EXPECT_EQ(launch.Error(), GetParam().launchError);
  EXPECT_FALSE(store.service->Dialog().has_value());
}

// The QuotaUsedUp row expects NoError from both steps: a used-up quota is not reported to the game
// as an error.
INSTANTIATE_TEST_SUITE_P(
    Table, ReviewSdkErrors,
    ::testing::Values(
        ErrorCase{"RequestFails",
                  [](ReviewSettings& s) { s.requestError = ReviewErrorCode::ErrorRequestingFlow; },
                  ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError},
        ErrorCase{"NoStore", [](ReviewSettings& s) { s.playStoreInstalled = false; },
                  ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError},
        ErrorCase{"LaunchFails",
                  [](ReviewSettings& s) { s.launchError = ReviewErrorCode::ErrorLaunchingFlow; },
                  ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow},
        ErrorCase{"QuotaUsedUp", [](ReviewSettings& s) { s.quotaExhausted = true; },
                  ReviewErrorCode::NoError, ReviewErrorCode::NoError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReviewSdk, ReviewInformationLaunchesOneFlowOnly) {
  Store store;
  ReviewManager manager;
  auto request = Request(store, manager);
  const PlayReviewInfo info = request->GetResult();
  auto first = manager.LaunchReviewFlow(info);
  // The first flow has to end here. A launch also fails while another dialog is on screen, and the
  // next one should fail only because its information has been used.
  store.runner.RunSeconds(3);
  EXPECT_TRUE(first.IsSuccessful());
  // Used, made-up and empty information must end in the same error, and the count of dialogs below
  // stays at 1.
  auto again = manager.LaunchReviewFlow(info);
  auto invented = manager.LaunchReviewFlow(PlayReviewInfo{999});
  auto none = manager.LaunchReviewFlow(PlayReviewInfo{});
  store.runner.RunSeconds(1);
  EXPECT_EQ(again.Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(invented.Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(none.Error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(store.service->DialogsShown(), 1);
}

TEST(ReviewSdk, StepsSetNeverToAnswerStayOpen) {
  ReviewSettings s;
  s.neverAnswerRequest = true;
  Store store(s);
  ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  store.runner.RunSeconds(60);
  EXPECT_FALSE(request.IsDone());

  // The service follows changes to its settings while it runs, so a new request through the same
  // manager now succeeds.
  store.service->Settings().neverAnswerRequest = false;
  store.service->Settings().neverAnswerLaunch = true;
  auto second = Request(store, manager);
  ASSERT_TRUE(second->IsSuccessful());
  auto launch = manager.LaunchReviewFlow(second->GetResult());
  store.runner.RunSeconds(60);
  EXPECT_FALSE(launch.IsDone());
  // A launch that never ends shows no dialog, unlike Answer::Wait, where the dialog is up and
  // waits for a press.
  EXPECT_FALSE(store.service->Dialog().has_value());
}

TEST(ReviewSdk, CompletionHandlersRunOnceInALaterFrame) {
  Store store;
  ReviewManager manager;
  auto request = manager.RequestReviewFlow();
  int calls = 0;
  // Starts at a code this request must not end with, so NoError below can only have come from the
  // handler.
  ReviewErrorCode seen = ReviewErrorCode::PlayStoreNotFound;
  request.OnCompleted([&](const ReviewOperation<PlayReviewInfo>& op) {
    ++calls;
    seen = op.Error();
  });
  store.runner.RunSeconds(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, ReviewErrorCode::NoError);
  // Registered after the end: still called, but not within the call itself.
  request.OnCompleted([&](const ReviewOperation<PlayReviewInfo>&) { ++calls; });
  EXPECT_EQ(calls, 1);
  store.runner.Frames(1);
  EXPECT_EQ(calls, 2);
}

TEST(ReviewSdk, ManagersNeedARunningServiceThatAcceptsThem) {
  {
    // This engine has no InAppReview service, so the constructor has nothing to bind to and
    // throws.
    engine::HeadlessRunner bare;
    EXPECT_THROW(ReviewManager{}, ReviewException);
  }
  ReviewSettings s;
  s.managerCreationFails = true;
  s.managerCreationError = "library missing";
  Store store(s);
  try {
    ReviewManager manager;
    // Reached only if the constructor did not throw; FAIL then leaves the test at once.
    FAIL() << "the manager was created";
  } catch (const ReviewException& e) {
    EXPECT_STREQ(e.what(), "library missing");
  }
  // A refused manager is not counted; the one built below after the setting changes is the first.
  EXPECT_EQ(store.service->ManagersCreated(), 0);
  store.service->Settings().managerCreationFails = false;
  ReviewManager manager;
  EXPECT_EQ(store.service->ManagersCreated(), 1);
  EXPECT_TRUE(manager.IsBound());
}

TEST(ReviewSdk, ErrorCodesHaveTheirNames) {
  EXPECT_EQ(ToString(ReviewErrorCode::NoError), "NoError");
  EXPECT_EQ(ToString(ReviewErrorCode::ErrorRequestingFlow), "ErrorRequestingFlow");
  EXPECT_EQ(ToString(ReviewErrorCode::ErrorLaunchingFlow), "ErrorLaunchingFlow");
  EXPECT_EQ(ToString(ReviewErrorCode::PlayStoreNotFound), "PlayStoreNotFound");
}

}  // namespace
}  // namespace sdk::review
