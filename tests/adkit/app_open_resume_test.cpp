/*
 * Checks when coming back to the game shows the app-open ad and when it must not. A return is
 * simulated with runner.Pause(true) followed by Pause(false); if the manager accepts it, it logs a
 * line, waits 0.2 s, then sends a show request that passes the gate before the ad appears. Recent
 * full-screen ads, a stop-tracking call, an unfinished loading phase or a raised gate panel hold
 * it back. The tests therefore watch two separate signs: the log line for an accepted return and
 * the scripted ad's show count for a real show.
 */
#include <gtest/gtest.h>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

// Logged as soon as a return is accepted, before the wait and the show, so counting it tells a
// refused return from one whose ad merely hasn't appeared yet.
constexpr const char* kTried = "[ShowAppOpen] TryShowAppOpenOnForeground Done";

// A manager with an app-open ad and an interstitial, both already loaded. Since the ad is ready, a
// test that sees no show can put it down to the rule under test and not to a missing ad.
struct AppOpen : ManagerFixture {
  explicit AppOpen(bool loadingOver = true) : ManagerFixture(Options()) {
    // Passing false leaves the manager in its first loading phase, where returns don't count.
    if (loadingOver) manager->OnLoadingSceneLoaded();
    LoadNow(AD_TYPE::OPEN_AD_NATIVE);
    LoadNow(AD_TYPE::INTER_FORCE_NATIVE);
    // Collects what the app-open ad answers when it closes; an empty list means no app-open show
    // was ever answered.
    manager->OnClosedOpenAd = answers.Callback();
  }
  // Static because it supplies the argument for the base class, which is built before this
  // object's own members exist.
  static ManagerOptions Options() {
    ManagerOptions o;
    o.configs = {Config(AD_TYPE::OPEN_AD_NATIVE), Config(AD_TYPE::INTER_FORCE_NATIVE)};
    return o;
  }
  ScriptedInterstitial& OpenAd() { return *inters[AD_TYPE::OPEN_AD_NATIVE]; }
  // Leaves the app and comes back, as the platform reports it.
  void LeaveAndReturn() {
    // Both calls are needed: a resume with no pause before it isn't treated as a return.
    runner.Pause(true);
    runner.Pause(false);
  }
  // Shows an interstitial and closes it; the game runs normally afterwards.
  void ShowAndCloseInterstitial() {
    manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, nullptr);
    ASSERT_TRUE(RunUntil([&] { return inters[AD_TYPE::INTER_FORCE_NATIVE]->showing; }, 5));
    // Scripted ads stay up until told to finish, so each test decides the exact moment of the
    // close from which the three seconds run.
    inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  }
  Answers answers;
};

TEST(AppOpenResume, NoAdOnReturnFromAnInterstitialThatJustClosed) {
  AppOpen f;
  f.manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, nullptr);
  ASSERT_TRUE(f.RunUntil([&] { return f.inters[AD_TYPE::INTER_FORCE_NATIVE]->showing; }, 5));
  // The ad's own screen sends the game to the background; it closes and the game returns.
  f.runner.Pause(true);
  // The close comes before the resume, as with a real full-screen ad. The resume therefore arrives
  // when no ad is showing, and only the pending window can hold it back.
  f.inters[AD_TYPE::INTER_FORCE_NATIVE]->Finish(true);
  f.runner.Pause(false);
  EXPECT_TRUE(f.manager->PendingShowAdOpen());
  f.Run(2);
  f.LeaveAndReturn();  // 2 s after the close: still inside the three seconds
  f.Run(1);
  // Covers both returns, the one straight after the close and the one 2 s later.
  EXPECT_EQ(f.log.Count(kTried), 0);
  EXPECT_EQ(f.OpenAd().shows, 0);
  // Brings the time since the close to about 4 s, beyond the three-second window.
  f.Run(1);
  EXPECT_FALSE(f.manager->PendingShowAdOpen());
}

// The accepted path from start to finish: 4 s is past the window, the log line comes with the
// return, the manager turns busy 0.2 s later, and the ad shows after the gate.
TEST(AppOpenResume, ReturnFourSecondsAfterTheLastCloseShowsTheAppOpenAdAfterAFifthOfASecond) {
  AppOpen f;
  f.ShowAndCloseInterstitial();
  f.Run(4);
  f.runner.Pause(true);
  // Taken before the resume because Pause(false) itself uses up a frame; reading the clock
  // afterwards would make the wait look shorter.
  const double returned = f.Now() + f.runner.Step();  // delivered in the next frame
  f.runner.Pause(false);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, kTried), 1);
  EXPECT_TRUE(f.manager->IsWaitingToShowAppOpen());
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->IsAdBusy(); }, 1));
  // The clock moves in whole frames, so the tolerance is one and a half frames at 60 per second:
  // 1.5 / 60 = 0.025 s, accepting 0.175 to 0.225 s.
  EXPECT_NEAR(f.Now() - returned, 0.2, 1.5 / 60.0);
  EXPECT_FALSE(f.manager->IsWaitingToShowAppOpen());
  ASSERT_TRUE(f.RunUntil([&] { return f.OpenAd().showing; }, 3));
  f.OpenAd().Finish(true);
  EXPECT_EQ(f.answers.values, std::vector<bool>{true});
}

// A series of platform events and whether it amounts to a return; counts stands for exactly one
// attempt and one show, or none of either.
struct ReturnRow {
  const char* name;
  std::function<void(AppOpen&)> act;
  bool counts;
};

class AppOpenReturn : public ::testing::TestWithParam<ReturnRow> {};

// Only the application coming back from the background counts; focus moving away and back
// (another window, a notification shade) is no return.
TEST_P(AppOpenReturn, OnlyAReturnFromTheBackgroundShowsTheAppOpenAd) {
  AppOpen f;
  GetParam().act(f);
  f.Run(2);  // the 0.2 s wait and the gate's delay
  EXPECT_EQ(f.log.Count(kTried), GetParam().counts ? 1 : 0);
  EXPECT_EQ(f.OpenAd().shows, GetParam().counts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AppOpenReturn,
                         ::testing::Values(ReturnRow{"focus_lost_and_regained",
                                                     [](AppOpen& f) {
                                                       f.runner.Focus(false);
                                                       f.runner.Focus(true);
                                                     },
                                                     false},
                                           ReturnRow{"resume_without_a_pause",
                                                     [](AppOpen& f) { f.runner.Pause(false); },
                                                     false},
                                           ReturnRow{"paused_then_resumed",
                                                     [](AppOpen& f) {
                                                       // The pause lies inside a loss of focus, so this row
                                                       // has both kinds of event and still expects one
                                                       // attempt: regaining focus adds no second one.
                                                       f.runner.Focus(false);
                                                       f.runner.Pause(true);
                                                       f.runner.Pause(false);
                                                       f.runner.Focus(true);
                                                     },
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

// arrange brings the manager into a state that must block the ad; the return itself is made by the
// test body, the same for every row.
struct SuppressRow {
  const char* name;
  bool loadingOver;
  std::function<void(AppOpen&)> arrange;
};

class AppOpenSuppressed : public ::testing::TestWithParam<SuppressRow> {};

TEST_P(AppOpenSuppressed, ReturnShowsNothing) {
  AppOpen f(GetParam().loadingOver);
  GetParam().arrange(f);
  f.LeaveAndReturn();
  // Longer than the 0.2 s wait and the gate's delay together, so a show that was only late would
  // still be caught.
  f.Run(1.5);
  EXPECT_EQ(f.log.Count(kTried), 0);
  EXPECT_EQ(f.OpenAd().shows, 0);
  // A suppressed return gives no answer at all, not even false, so nothing may wait on
  // OnClosedOpenAd after a return.
  EXPECT_TRUE(f.answers.values.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppOpenSuppressed,
    ::testing::Values(SuppressRow{"before_the_first_loading_phase_ends", false,
                                  [](AppOpen& f) {
                                    // Start-up is complete here, which leaves the unfinished
                                    // loading phase as the only thing holding the ad back.
                                    ASSERT_TRUE(f.manager->Initialized());
                                    ASSERT_FALSE(f.manager->StartCheckShowAppOpenAds());
                                  }},
                      SuppressRow{"while_the_rating_prompt_is_open", true,
                                  [](AppOpen& f) {
                                    for (int i = 0; i < 30; ++i) {
                                      f.manager->SetStopTrackingPaused();  // every frame while open
                                      f.runner.Frames(1);
                                    }
                                    // The last call starts the three seconds. The return comes
                                    // about 1 s later, so tracking is still off.
                                    f.manager->SetStopTrackingPaused();  // once when it closes
                                    f.Run(1);
                                  }},
                      SuppressRow{"while_the_gate_panel_is_up", true,
                                  [](AppOpen& f) {
                                    f.inters[AD_TYPE::INTER_FORCE_NATIVE]->loaded = false;
                                    // With the ad unloaded and its load never finishing, the
                                    // request stays at the gate and the panel stays up for the
                                    // whole row.
                                    f.inters[AD_TYPE::INTER_FORCE_NATIVE]->loadFrames = -1;
                                    f.manager->ShowAd(AD_TYPE::INTER_FORCE_NATIVE, nullptr);
                                    ASSERT_TRUE(f.gate->IsAdShowing());
                                    // Long enough for the pending window of a request to pass, were
                                    // it counted in real time.
                                    f.Run(4);
                                    ASSERT_TRUE(f.gate->IsAdShowing());
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each call restarts the three seconds. At the first check 4.9 s have passed since the first call
// but only 2.9 s since the second, so tracking is still stopped; 0.2 s more makes 3.1 s and it
// resumes.
TEST(AppOpenResume, TrackingComesBackThreeSecondsAfterTheLastSuppression) {
  AppOpen f;
  f.manager->SetStopTrackingPaused();
  f.Run(2);
  f.manager->SetStopTrackingPaused();
  f.Run(2.9);
  EXPECT_TRUE(f.manager->StopCheckingPausedApp());
  f.Run(0.2);
  EXPECT_FALSE(f.manager->StopCheckingPausedApp());
  f.LeaveAndReturn();
  EXPECT_EQ(f.log.Count(kTried), 1);
}

TEST(AppOpenResume, TwoReturnsWithinAFifthOfASecondScheduleOneRequest) {
  AppOpen f;
  f.LeaveAndReturn();
  // Five frames are about 0.08 s, so the second return falls inside the 0.2 s wait of the first.
  f.runner.Frames(5);
  f.LeaveAndReturn();
  EXPECT_EQ(f.log.Count(kTried), 1);
  ASSERT_TRUE(f.RunUntil([&] { return f.OpenAd().showing; }, 3));
  f.OpenAd().Finish(true);
  f.Run(1);
  EXPECT_EQ(f.OpenAd().shows, 1);
  EXPECT_EQ(f.answers.values, std::vector<bool>{true});
  // This line is logged when a request has to queue behind another ad. Its absence shows that the
  // second return was dropped before it became a request, not queued and then discarded.
  EXPECT_EQ(f.log.Count("[GameAds] Ad khác đang loading/show, queue lại request: OPEN_AD_NATIVE"),
            0);
}

// The second ad closes about 2 s into the first window. If that window had kept running it would
// be over 2.5 s later, yet the manager is still pending; it ends once 2.5 + 0.6 = 3.1 s have
// passed since the second close.
TEST(AppOpenResume, PendingWindowCountsGameTimeAndRestartsWithEachBusyPeriod) {
  AppOpen f;
  f.ShowAndCloseInterstitial();
  f.Run(2);
  EXPECT_TRUE(f.manager->PendingShowAdOpen());
  f.ShowAndCloseInterstitial();  // a new busy period stops the running window
  f.Run(2.5);
  EXPECT_TRUE(f.manager->PendingShowAdOpen());
  f.Run(0.6);
  EXPECT_FALSE(f.manager->PendingShowAdOpen());
}

// The callback must be set, since callers may invoke it, but calling it here logs nothing.
// ShowRequest called directly is what writes the platform message, which is why the count goes
// from 0 to 1 only after it.
TEST(AppOpenResume, TrackingAuthorizationRequestDoesNothingOnThisPlatform) {
  AppOpen f;
  ASSERT_NE(f.manager->GetAdsManager(), nullptr);
  ASSERT_TRUE(static_cast<bool>(f.manager->GetAdsManager()->onRequestShowATT));
  f.manager->GetAdsManager()->onRequestShowATT();
  EXPECT_EQ(f.log.Count("Platform != IOS do not need author"), 0);
  Main::ATTrackingManager::ShowRequest();
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "Platform != IOS do not need author"), 1);
}

}  // namespace
}  // namespace TVKit::Ads::testing
