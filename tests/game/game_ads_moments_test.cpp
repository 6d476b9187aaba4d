/*
 * Plays a user's path through GameAds against scripted ads and a simulated clock, and checks when
 * ads show, when a rating is requested and when one holds back the other. Each test builds an
 * AdMoments rig, then moves it along with ChooseTheme, CloseAd, GoHome and RunGameSeconds. Results
 * are read from the scripted ad's show count, the captured log, the preferences and GameAds' own
 * state. RuntimeStorageData is shared by the whole process, so the rig resets it both when built
 * and when destroyed.
 */
#include "game/services/game_ads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "adkit/main/torvin_ads_first.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/platform/preferences.h"
#include "engine/ui/event_system.h"
#include "game/services/in_app_review_service.h"
#include "game/session/manager.h"
#include "sdk/review/in_app_review.h"
#include "tests/adkit/ads_manager_fixture.h"

namespace {

namespace fs = std::filesystem;
using TVKit::Ads::Main::AD_TYPE;
using TVKit::Ads::testing::Config;
using TVKit::Ads::testing::ManagerFixture;
using TVKit::Ads::testing::ManagerOptions;

// The folder is named after the running test and emptied first, so a session count left by an
// earlier run cannot leak in. Two rigs in one test share the folder: the second one wipes what the
// first wrote.
fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "game_ads" /
                 (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// OPEN_AD_NATIVE is the one configured key, so its show count covers the entry ads and the
// periodic ads alike.
ManagerOptions Options() {
  ManagerOptions o;
  o.configs = {Config(AD_TYPE::OPEN_AD_NATIVE, /*preload=*/true)};
  o.gateDelay = 0;
  return o;
}

// An install with its preferences, the store's review service, the ads manager over scripted
// units with OPEN_AD_NATIVE preloaded, the application controller past its loading phase and
// GameAds. `sessionsBefore` runs of the app happened before this one.
struct AdMoments {
  // Order matters here: storage is reset, preferences are seeded, then services, Manager and
  // finally GameAds are created, because GameAds counts its session as soon as it wakes.
  explicit AdMoments(int sessionsBefore = 0, bool reviewedBefore = false)
      : dir(FreshDir()), ads(Options()) {
    RuntimeStorageData::Reset();
    auto& e = ads.runner.GetEngine();
    prefs = &e.AddService<engine::Preferences>(dir / "prefs.json");
    // Seeded before GameAds exists, which adds one for the current run: 2 here reads as 3 later.
    // Zero leaves the key absent, as on a fresh install.
    if (sessionsBefore > 0) prefs->SetInt(GameAds::SessionCountKey, sessionsBefore);
    if (reviewedBefore) prefs->SetInt(InAppReviewService::ReviewKey, 1);
    sdk::review::ReviewSettings review;
    // The dialog stays open until a test presses one of its buttons, which lets tests observe the
    // time during a rating.
    review.answer = sdk::review::ReviewSettings::Answer::Wait;
    store = &e.AddService<sdk::review::InAppReview>(e, review);
    RuntimeStorageData::SetUpPaths(dir);

    auto& scene = ads.runner.GetScene();
    manager = &scene.CreateObject("Manager").AddComponent<Manager>();
    // Periodic ads are held back while this is true, so the rig starts with loading already over.
    manager->IsLoading = false;
    manager->IngameScreenID = "HomeUICanvas";
    auto& holder = scene.CreateObject("GameAds");
    // GameAds is added to an inactive object, which is switched on once everything it relies on is
    // in place.
    holder.SetActive(false);
    gameAds = &holder.AddComponent<GameAds>();
    holder.SetActive(true);
    ads.Run(0.5);  // OPEN_AD_NATIVE loads
  }
  ~AdMoments() {
    // The run's log stays next to its preferences, for a look after a failure.
    std::ofstream out(dir / "log.txt");
    // The destructor body runs before the members are destroyed, so the captured log can still be
    // read here.
    for (const auto& line : ads.log.Texts()) out << line << '\n';
    RuntimeStorageData::Reset();
  }

  // A running total of shows, not of requests: a request that is skipped or still queued leaves it
  // unchanged.
  [[nodiscard]] int Shows() { return ads.inters.at(AD_TYPE::OPEN_AD_NATIVE)->shows; }
  [[nodiscard]] bool Showing() { return ads.inters.at(AD_TYPE::OPEN_AD_NATIVE)->showing; }
  // The player closes the ad on screen; the game runs again a few frames later.
  void CloseAd() {
    // Finishing the ad delivers its answer. The three frames after it let GameAds react, so
    // callers can check its state straight away.
    ads.inters.at(AD_TYPE::OPEN_AD_NATIVE)->Finish(true);
    ads.runner.Frames(3);
  }
  // A theme chosen from home: the game screen opens.
  void ChooseTheme() {
    // The screen id changes between the two calls: the choice is reported while home is still
    // current, the entry once the game screen is.
    gameAds->OnModeSelected();
    manager->IngameScreenID = "GameUICanvas";
    gameAds->OnEnterIngame();
  }
  void GoHome() {
    // Leaving is reported while the id still names the game screen, and only then does the id
    // change.
    gameAds->OnIngameToHome();
    manager->IngameScreenID = "HomeUICanvas";
  }
  // Runs until `seconds` of game time have passed, or until an ad comes on screen (the game
  // is frozen behind it).
  void RunGameSeconds(double seconds) {
    // Measures the game clock, which stands still behind an ad. The 1e-9 absorbs rounding from
    // adding up frame steps, and the frame cap ends the loop if the clock doesn't advance, as when
    // an ad was already up at the start.
    engine::Clock& clock = ads.Clock();
    const double end = clock.Time() + seconds;
    const int shows = Shows();
    for (int i = 0; i < 1'000'000 && clock.Time() < end - 1e-9; ++i) {
      ads.runner.Frames(1);
      // A new ad freezes the clock, so waiting on would only burn frames up to the cap. Callers
      // must therefore check Shows() to learn whether the full time passed.
      if (Shows() != shows) return;
    }
  }
  // Counts log lines, so it tells how often GameAds asked, whether or not the store opened a
  // dialog.
  [[nodiscard]] int RateRequests() const { return ads.log.Count("[Rate] RequestReview"); }

  fs::path dir;
  ManagerFixture ads;
  // These pointers own nothing: their targets live in the engine and scene inside `ads`, and are
  // valid only as long as it is.
  engine::Preferences* prefs = nullptr;
  sdk::review::InAppReview* store = nullptr;
  Manager* manager = nullptr;
  GameAds* gameAds = nullptr;
};

TEST(GameAds, CountsSessionsAndSavesTheCountAtOnce) {
  {
    // The inner block ends this rig before the next one empties the same folder.
    AdMoments first;
    EXPECT_EQ(first.prefs->GetInt("session_count"), 1);
    EXPECT_TRUE(first.gameAds->IsFirstSession());
    EXPECT_EQ(first.ads.log.Count("[Rate] session_count=1 firstSession=True reviewed=False"), 1);
    // A second reader opens the file while the first rig is still running, so the value must come
    // from disk and not from shared memory.
    engine::Preferences reread(first.dir / "prefs.json");
    EXPECT_EQ(reread.GetInt("session_count"), 1) << "saved when the object woke";
  }

  // Seeded with 2 earlier runs, so this one is number 3 and no longer a first session.
  AdMoments third(2, /*reviewedBefore=*/true);
  EXPECT_EQ(third.prefs->GetInt("session_count"), 3);
  EXPECT_FALSE(third.gameAds->IsFirstSession());
  EXPECT_EQ(third.ads.log.Count("[Rate] session_count=3 firstSession=False reviewed=True"), 1);
}

TEST(GameAds, ASecondInstanceRemovesItselfAndKeepsTheFirst) {
  AdMoments rig;
  auto& other = rig.ads.runner.GetScene().CreateObject("GameAds (2)");
  // The duplicate is already marked destroyed when AddComponent returns, and the count stays at 1
  // because it gave up before counting.
  GameAds& second = other.AddComponent<GameAds>();
  EXPECT_TRUE(second.IsDestroyed());
  EXPECT_EQ(GameAds::Instance, rig.gameAds);
  EXPECT_EQ(rig.prefs->GetInt("session_count"), 1) << "a duplicate counts no session";
  EXPECT_TRUE(rig.gameAds->Object().KeepAcrossSceneChange());
}

// Follows one timeline: entry ad, 20 s of play, a rating that stops the ad counter, then 10 s more
// until the periodic ad at 30 s.
TEST(GameAds, FirstInstallFirstThemeAdRatingAndPeriodicAd) {
  AdMoments rig;
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  EXPECT_EQ(rig.Shows(), 1) << "the entry ad comes at once";
  EXPECT_FALSE(rig.gameAds->IsShowingInter()) << "the entry ad is not a periodic request";
  rig.CloseAd();

  rig.RunGameSeconds(19.9);
  EXPECT_EQ(rig.RateRequests(), 0);
  // 19.9 s gave no request, and 0.2 s more makes 20.1 s, so the two checks close in on the 20 s
  // limit from both sides.
  rig.RunGameSeconds(0.2);
  EXPECT_EQ(rig.RateRequests(), 1) << "20 s on the game screen";
  EXPECT_TRUE(rig.gameAds->IsRating());
  EXPECT_TRUE(InAppReviewService::IsReviewed());
  const float counted = rig.gameAds->InterAdSpaceTimeAutoCounter;
  EXPECT_NEAR(counted, 20, 0.1);

  // The review stays up for a minute: no ad, and returns to the app are not handled.
  rig.RunGameSeconds(60);
  ASSERT_TRUE(rig.store->Dialog().has_value());
  EXPECT_EQ(rig.Shows(), 1);
  // A minute passed and the counter didn't move, so time spent in the rating dialog doesn't bring
  // the next ad closer.
  EXPECT_FLOAT_EQ(rig.gameAds->InterAdSpaceTimeAutoCounter, counted);
  EXPECT_TRUE(rig.ads.manager->StopCheckingPausedApp());

  ASSERT_TRUE(rig.store->PressDialogButton(sdk::review::ReviewDialogButton::Star5));
  rig.ads.runner.Frames(3);
  EXPECT_FALSE(rig.gameAds->IsRating());
  EXPECT_TRUE(rig.ads.manager->StopCheckingPausedApp()) << "still suppressed just after it";
  rig.RunGameSeconds(3.5);
  EXPECT_FALSE(rig.ads.manager->StopCheckingPausedApp()) << "3 s after the review ended";

  // 30 s of game time counted outside the review: 20 before it, 10 after.
  rig.RunGameSeconds(10 - 3.5 - 0.2);
  EXPECT_EQ(rig.Shows(), 1);
  rig.RunGameSeconds(0.4);
  rig.ads.runner.Frames(2);
  EXPECT_EQ(rig.Shows(), 2) << "the periodic ad";
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  rig.CloseAd();
  EXPECT_FALSE(rig.gameAds->IsShowingInter());
  EXPECT_LT(rig.gameAds->InterAdSpaceTimeAutoCounter, 0.5f) << "the counter starts again";
  EXPECT_EQ(rig.RateRequests(), 1);
}

// 12 s is below the 20 s at which the game screen asks by itself, so the request must come from
// going home. It is made within the call, with no frame run in between.
TEST(GameAds, HomeAfterTwelveSecondsAsksOnTheWayHome) {
  AdMoments rig;
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  rig.RunGameSeconds(12);
  EXPECT_EQ(rig.RateRequests(), 0);
  rig.GoHome();
  EXPECT_EQ(rig.RateRequests(), 1);
  EXPECT_TRUE(rig.ads.log.Contains("[Rate] Home pressed, ingameTime=12.0s pending=True"));
  EXPECT_TRUE(rig.gameAds->IsRating());
  EXPECT_EQ(rig.store->FlowRequests(), 1);
}

TEST(GameAds, ThePromptWaitsForTheLayerOverTheScreenAndIsAskedOnce) {
  AdMoments rig;
  auto& events =
      rig.ads.runner.GetEngine().AddService<engine::EventSystem>(rig.ads.runner.GetEngine());
  bool loadingUp = false;
  // The layer's test reads the local flag, so assigning `loadingUp` raises or drops the loading
  // screen.
  events.Layers().AddLayer({100, [&loadingUp] { return loadingUp; }, {}});
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  rig.RunGameSeconds(12);
  loadingUp = true;  // the loading screen on the way home
  rig.GoHome();
  rig.ads.runner.Frames(30);
  EXPECT_EQ(rig.RateRequests(), 0) << "the prompt opened over the loading screen";
  EXPECT_EQ(rig.store->FlowRequests(), 0);
  // The state is already "rating" while the prompt is held back, before the store has been asked
  // for anything.
  EXPECT_TRUE(rig.gameAds->IsRating()) << "periodic ads wait with it";
  loadingUp = false;
  rig.ads.runner.Frames(3);
  EXPECT_EQ(rig.RateRequests(), 1);
  EXPECT_EQ(rig.store->FlowRequests(), 1);
  // Another round trip checks that the prompt was used up by the first request.
  rig.ChooseTheme();
  rig.GoHome();
  rig.ads.runner.Frames(3);
  EXPECT_EQ(rig.RateRequests(), 1);
}

TEST(GameAds, TwentyFiveSecondsAskInTheGameAndNotAgainAtHome) {
  AdMoments rig;
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  // Passes the 20 s limit on the game screen, which uses up the pending prompt, so going home logs
  // pending=False and adds no request.
  rig.RunGameSeconds(25);
  EXPECT_EQ(rig.RateRequests(), 1);
  rig.GoHome();
  EXPECT_EQ(rig.RateRequests(), 1);
  EXPECT_TRUE(rig.ads.log.Contains("pending=False"));
}

TEST(GameAds, ASecondRunNeverAsks) {
  // One earlier run makes this session number 2. Both ways to a prompt are then tried, long play
  // and going home, and neither may ask.
  AdMoments rig(/*sessionsBefore=*/1);
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  rig.RunGameSeconds(25);
  rig.GoHome();
  rig.ChooseTheme();
  rig.RunGameSeconds(5);
  rig.GoHome();
  EXPECT_EQ(rig.RateRequests(), 0);
  EXPECT_EQ(rig.store->FlowRequests(), 0);
  EXPECT_FALSE(InAppReviewService::IsReviewed());
}

TEST(GameAds, AReviewFromAnEarlierRunIsNotAskedAgain) {
  // The session is the first but the review flag is already stored, so nothing is pending from the
  // start and the store's review manager isn't even created.
  AdMoments rig(/*sessionsBefore=*/0, /*reviewedBefore=*/true);
  EXPECT_TRUE(rig.gameAds->IsFirstSession());
  EXPECT_FALSE(rig.gameAds->IsRatePending());
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  rig.RunGameSeconds(5);
  rig.GoHome();
  EXPECT_EQ(rig.RateRequests(), 0);
  EXPECT_EQ(rig.store->ManagersCreated(), 0);
}

TEST(GameAds, TheSecondThemeChoiceIsAPeriodicRequestAndSkippedWhileOneWaits) {
  // A later session keeps the rating prompt out of the way, as it would stop the ad counter and
  // shift the times below.
  AdMoments rig(/*sessionsBefore=*/1);
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  ASSERT_EQ(rig.Shows(), 1);
  EXPECT_FALSE(rig.gameAds->IsShowingInter()) << "the first choice's ad has no callback";
  rig.CloseAd();
  rig.RunGameSeconds(10);

  rig.GoHome();
  rig.ChooseTheme();  // the second choice of the run: through ShowInter
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  rig.ads.runner.Frames(3);
  EXPECT_EQ(rig.Shows(), 2);
  rig.CloseAd();
  EXPECT_FALSE(rig.gameAds->IsShowingInter());
  EXPECT_LT(rig.gameAds->InterAdSpaceTimeAutoCounter, 0.5f) << "its answer resets the counter";

  // The counter was reset when the last ad closed, so 30.2 s passes the 30 s interval once.
  rig.RunGameSeconds(30.2);
  rig.ads.runner.Frames(2);
  ASSERT_EQ(rig.Shows(), 3) << "the periodic ad";
  ASSERT_TRUE(rig.gameAds->IsShowingInter());

  rig.GoHome();
  rig.ChooseTheme();  // while the periodic request waits: skipped
  rig.CloseAd();
  // Time enough for a wrongly queued ad to appear; the count staying at 3 shows the choice made
  // during the wait was dropped, not postponed.
  rig.ads.runner.RunSeconds(2);
  EXPECT_EQ(rig.Shows(), 3) << "nothing was queued behind the periodic ad";
  EXPECT_FALSE(rig.gameAds->IsShowingInter());

  rig.GoHome();
  rig.ChooseTheme();  // nothing waits now: a periodic request
  rig.ads.runner.Frames(3);
  EXPECT_EQ(rig.Shows(), 4);
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  rig.CloseAd();
  EXPECT_FALSE(rig.gameAds->IsShowingInter());
}

// Three shows in order: the entry ad, the unlock's ad, and a periodic ad that can come only after
// the lost request is given up.
TEST(GameAds, ARequestThatNeverAnswersBlocksPeriodicAdsForTwoMinutesOfRealTime) {
  AdMoments rig(/*sessionsBefore=*/1);
  rig.ChooseTheme();  // the entry ad shows
  rig.ads.runner.Frames(3);
  ASSERT_TRUE(rig.Showing());
  // An unlock asks for the same key meanwhile: queued. The next theme's periodic request is
  // then a duplicate that the ads manager drops without an answer.
  int unlockAnswers = 0;
  rig.ads.manager->ShowAd(AD_TYPE::OPEN_AD_NATIVE, [&](bool) { ++unlockAnswers; });
  rig.GoHome();
  rig.ChooseTheme();
  // The time-out runs in real time, which goes on behind an ad, so the start is taken from Now()
  // and not from the game clock.
  const double asked = rig.ads.Now();
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  rig.CloseAd();
  rig.ads.runner.Frames(3);
  ASSERT_TRUE(rig.Showing()) << "the unlock's ad";
  rig.CloseAd();
  EXPECT_EQ(unlockAnswers, 1);

  // Game time runs, but no periodic ad is asked for while the dropped request counts as waiting.
  rig.ads.RunUntil([&] { return rig.ads.Now() - asked >= 119.5; }, 200);
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  EXPECT_EQ(rig.Shows(), 2);
  // 119.5 s was still waiting and 120.1 s is not, which places the limit between them. Giving up
  // also resets the counter, so the next periodic ad needs a full 30 s again.
  rig.ads.RunUntil([&] { return rig.ads.Now() - asked > 120.1; }, 5);
  EXPECT_FALSE(rig.gameAds->IsShowingInter()) << "given up after 120 s of real time";
  EXPECT_LT(rig.gameAds->InterAdSpaceTimeAutoCounter, 1.0f);
  rig.RunGameSeconds(30.2);
  rig.ads.runner.Frames(2);
  EXPECT_EQ(rig.Shows(), 3) << "periodic ads again";
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
}

TEST(GameAds, ALateAnswerOfAGivenUpRequestDoesNotEndTheNextOnesWait) {
  AdMoments rig(/*sessionsBefore=*/1);
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  rig.RunGameSeconds(30.2);
  rig.ads.runner.Frames(2);
  ASSERT_EQ(rig.Shows(), 2);
  // The ad stays up past the time-out (the game is frozen behind it, real time runs).
  rig.ads.runner.RunSeconds(121);
  EXPECT_FALSE(rig.gameAds->IsShowingInter());
  rig.GoHome();
  rig.ChooseTheme();  // a new request, queued behind the ad on screen
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  // Two requests are in play: the first timed out but its ad was still up, the second is queued.
  // The first one's late answer must not be taken for the second's.
  rig.CloseAd();  // answers the first request; the queued one shows
  EXPECT_TRUE(rig.gameAds->IsShowingInter()) << "the new request still waits for its ad";
  EXPECT_TRUE(rig.ads.RunUntil([&] { return rig.Showing(); }, 5));
  EXPECT_TRUE(rig.gameAds->IsShowingInter());
  rig.CloseAd();
  EXPECT_FALSE(rig.gameAds->IsShowingInter());
}

TEST(GameAds, PeriodicAdsWaitForTheLoadingPhaseAndRunOnEveryScreen) {
  AdMoments rig(/*sessionsBefore=*/1);
  // Longer than the 30 s interval, yet no ad, because no theme has been chosen so far.
  rig.RunGameSeconds(40);
  EXPECT_EQ(rig.Shows(), 0) << "the counter starts with the first game screen";
  rig.manager->IsLoading = true;
  rig.ChooseTheme();
  rig.ads.runner.Frames(3);
  rig.CloseAd();
  rig.GoHome();
  rig.RunGameSeconds(40);
  EXPECT_EQ(rig.Shows(), 1) << "not while loading";
  // The 40 s spent loading already filled the interval, so the ad held back comes within three
  // frames.
  rig.manager->IsLoading = false;
  rig.ads.runner.Frames(3);
  EXPECT_EQ(rig.Shows(), 2) << "at once on the home screen once loading ended";
}

TEST(GameAds, TheEndOfTheLaunchAdEndsLoadingAndAllowsAppOpenAds) {
  AdMoments rig;
  rig.manager->IsLoading = true;
  auto& launch = rig.ads.runner.GetScene().CreateObject("TorvinAdsFirst");
  auto& first = launch.AddComponent<TVKit::Ads::Main::TorvinAdsFirst>();
  first.timeLoading = 15;
  rig.ads.runner.Frames(10);
  // Sampled while loading is under way; if the tasks still ran, two more seconds would move it.
  const float progress = first.Progress();
  EXPECT_FALSE(rig.ads.manager->StartCheckShowAppOpenAds());
  rig.gameAds->OnCompleteAdFirst();
  EXPECT_FALSE(rig.manager->IsLoading);
  EXPECT_TRUE(rig.ads.manager->StartCheckShowAppOpenAds());
  rig.ads.runner.RunSeconds(2);
  EXPECT_FLOAT_EQ(first.Progress(), progress) << "the first-ad component's tasks are stopped";
}

}  // namespace
