/*
 * Runs the launch screen component against a scripted ads manager and checks which ad it requests
 * and shows first, and how its progress bar ends. A test sets load plans, places the screen, which
 * then starts the manager, and steps through time while log lines, load counts and bar times are
 * collected. The priority key is tried before the first key, which serves as the fallback. Handing
 * over an ad speeds the bar up; a full bar leads to the end event.
 */
#include <gtest/gtest.h>

#include "adkit/main/torvin_ads_first.h"
#include "ads_manager_fixture.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace TVKit::Ads::testing {
namespace {

using Main::TorvinAdsFirst;

// The times start at -1, meaning "not seen yet", which lets Watch record just the first crossing.
struct Launch : ManagerFixture {
  TorvinAdsFirst* first = nullptr;
  engine::SceneObject* screen = nullptr;
  int begins = 0, ends = 0;
  double endedAt = -1, speedUpAt = -1, fullAt = -1;

  explicit Launch(std::vector<Main::AdUnitConfig> configs) : ManagerFixture(Options(configs)) {}
  // Static because it builds the argument of the base constructor, before any member of Launch
  // exists.
  static ManagerOptions Options(std::vector<Main::AdUnitConfig> configs) {
    ManagerOptions o;
    o.configs = std::move(configs);
    o.initialize = false;  // the launch screen starts the manager
    return o;
  }
  // Places the launch screen; `edit` sets its editor values before it starts.
  void Place(const std::function<void(TorvinAdsFirst&)>& edit = {}) {
    screen = &runner.GetScene().CreateObject("LaunchScreen");
    // Inactive while it is set up, so the component starts only after the listeners and the edited
    // values are in place.
    screen->SetActive(false);
    first = &screen->AddComponent<TorvinAdsFirst>();
    first->onBeginLoading.AddListener([this] { ++begins; });
    first->onEndLoading.AddListener([this] {
      ++ends;
      endedAt = Now();
    });
    if (edit) edit(*first);
    screen->SetActive(true);
  }
  // Runs frame by frame, noting when the bar speeds up and when it is full.
  void Watch(double seconds) {
    // Sampling after single frames gives speedUpAt and fullAt a precision of about one frame,
    // which the tolerances in the tests rely on. Run would step over these moments unrecorded.
    const double end = Now() + seconds;
    while (Now() < end) {
      runner.Frames(1);
      if (speedUpAt < 0 && first->MultiSpeed() > 1) speedUpAt = Now();
      if (fullAt < 0 && first->Progress() >= 1) fullAt = Now();
    }
  }
  // Dereferences the entry, so the manager must already have created a unit of this type.
  ScriptedInterstitial& Unit(AD_TYPE t) { return *inters[t]; }
};

TEST(FirstAdLaunch, PriorityKeyEqualToTheFirstKeyIsTreatedAsTheFirstKey) {
  Launch f({Config(AD_TYPE::INTER_FORCE)});
  // With both keys equal, a separate priority step would ask for the same unit twice. The counts
  // below expect one ordinary load and no priority load.
  f.Place([](TorvinAdsFirst& c) { c.adTypePriority = AD_TYPE::INTER_FORCE; });
  f.Watch(3);
  EXPECT_EQ(f.log.Count("WaitFirstAd Load priority INTER_FORCE"), 0);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "WaitFirstAd Load"), 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "WaitFirstAd PreloadAdsWaitShow"), 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "Show First Ad INTER_FORCE"), 1);
  ASSERT_TRUE(f.RunUntil([&] { return f.Unit(AD_TYPE::INTER_FORCE).showing; }, 3));
  EXPECT_FALSE(f.Frozen()) << "no gate for the first ad";
  // Ten is the bar's speed once an ad has been handed over; it stays 1 when none comes.
  EXPECT_FLOAT_EQ(f.first->MultiSpeed(), 10);
}

TEST(FirstAdLaunch, PriorityUnitAlreadyLoadedIsShownAfterOneMoreWaitWithoutALoadRequest) {
  Launch f({Config(AD_TYPE::INTER_FORCE), Config(AD_TYPE::INTER_OPEN, true)});
  f.Place();
  ASSERT_TRUE(f.RunUntil([&] { return f.manager->Initialized(); }, 3));
  f.Run(0.1);  // the preloaded priority unit has loaded
  ASSERT_TRUE(f.Unit(AD_TYPE::INTER_OPEN).loaded);
  // Taken after the preload has finished, so any later increase would be a request by the launch
  // screen.
  const int loads = f.Unit(AD_TYPE::INTER_OPEN).loads;
  f.Watch(1);
  EXPECT_EQ(f.log.Count("WaitFirstAd Load priority INTER_OPEN"), 0);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "Show First Ad (priority) INTER_OPEN"), 1);
  EXPECT_EQ(f.Unit(AD_TYPE::INTER_OPEN).loads, loads) << "no load request";
  // The state reads 1 after a successful priority load and -1 after a failed one.
  EXPECT_EQ(f.first->PriorityLoadState(), 1);
  EXPECT_TRUE(f.first->PriorityDone());
  ASSERT_TRUE(f.RunUntil([&] { return f.Unit(AD_TYPE::INTER_OPEN).showing; }, 3));
  EXPECT_EQ(f.Unit(AD_TYPE::INTER_FORCE).loads, 0) << "the first key is not needed";
}

TEST(FirstAdLaunch, PriorityUnitThatFailsFallsBackToTheFirstKeyAndIsNotRetried) {
  Launch f({Config(AD_TYPE::INTER_FORCE), Config(AD_TYPE::INTER_OPEN)});
  // Set before Place because the manager, and with it the units, starts only with the screen.
  f.loadPlans[AD_TYPE::INTER_OPEN].loadSucceeds = false;
  f.Place();
  f.Watch(3);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "WaitFirstAd Load priority INTER_OPEN"), 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info,
                        "WaitFirstAd priority INTER_OPEN load fail -> fallback INTER_FORCE"),
            1);
  EXPECT_EQ(f.first->PriorityLoadState(), -1);
  EXPECT_EQ(f.log.Count("WaitFirstAd PreloadAdsWaitShow"), 1);
  EXPECT_EQ(f.log.Count("Show First Ad INTER_FORCE"), 1);
  ASSERT_TRUE(f.RunUntil([&] { return f.Unit(AD_TYPE::INTER_FORCE).showing; }, 3));
  // Long enough for a pending retry to show up; the count of 1 covers the original request alone.
  f.Run(20);
  EXPECT_EQ(f.Unit(AD_TYPE::INTER_OPEN).loads, 1)
      << "the failed priority unit's retry was cancelled";
}

TEST(FirstAdLaunch, PreloadedFirstKeyIsNotRequestedAgain) {
  Launch f({Config(AD_TYPE::INTER_FORCE, true)});
  f.Place([](TorvinAdsFirst& c) { c.usePriorityAd = false; });
  f.Watch(3);
  // The screen still enters its wait for the first key, but the missing PreloadAdsWaitShow line
  // shows that it relied on the load made by the manager.
  EXPECT_EQ(f.log.Count("WaitFirstAd Load"), 1);
  EXPECT_EQ(f.log.Count("WaitFirstAd PreloadAdsWaitShow"), 0);
  EXPECT_EQ(f.log.Count("Show First Ad INTER_FORCE"), 1);
}

TEST(FirstAdLaunch, AdHandedOverAtThreeSecondsFinishesTheBarAboutOnePointTwoSecondsLater) {
  Launch f({Config(AD_TYPE::INTER_FORCE)});
  f.loadPlans[AD_TYPE::INTER_FORCE].loadFrames = -1;  // loads when the test says
  f.Place([](TorvinAdsFirst& c) { c.usePriorityAd = false; });
  // Stops between two polls, so the finished load is noticed a little later and not in the same
  // frame.
  f.Watch(2.55);
  EXPECT_EQ(f.begins, 1);
  f.Unit(AD_TYPE::INTER_FORCE).CompleteLoad(true);  // picked up by the next 0.2 s poll
  f.Watch(5);
  ASSERT_GT(f.speedUpAt, 0);
  EXPECT_NEAR(f.speedUpAt, 3.0, 0.25);
  ASSERT_GT(f.fullAt, 0);
  // What remained of the 15 s at ten times the speed.
  const double remaining = (15.0 - (f.speedUpAt - 2.0 / 60.0)) / 10.0;
  EXPECT_NEAR(f.fullAt - f.speedUpAt, remaining, 2.0 / 60.0);
  EXPECT_NEAR(f.fullAt - f.speedUpAt, 1.2, 0.05);
  // Then half a second of game time, the app-open flag and the end event.
  EXPECT_EQ(f.ends, 1);
  EXPECT_NEAR(f.endedAt - f.fullAt, 0.5, 2.0 / 60.0);
  EXPECT_TRUE(f.manager->StartCheckShowAppOpenAds());
}

TEST(FirstAdLaunch, BarFinishesAfterTimeLoadingWhenNoAdComes) {
  Launch f({Config(AD_TYPE::INTER_FORCE)});
  f.loadPlans[AD_TYPE::INTER_FORCE].loadFrames = -1;
  f.Place([](TorvinAdsFirst& c) {
    c.usePriorityAd = false;
    // Without an ad the bar runs at normal speed, so it is full after the 4 s set here; the 6 s
    // watched also cover the half second before the end event.
    c.timeLoading = 4;
  });
  f.Watch(6);
  EXPECT_NEAR(f.fullAt, 4.0, 3.0 / 60.0);
  EXPECT_EQ(f.ends, 1);
  EXPECT_FLOAT_EQ(f.first->MultiSpeed(), 1);
  EXPECT_EQ(f.log.Count("Show First Ad INTER_FORCE"), 0);
}

// A progress value and the label expected for it.
struct PercentRow {
  float p;
  const char* text;
};

class FirstAdProgress : public ::testing::TestWithParam<PercentRow> {};

TEST_P(FirstAdProgress, LabelRoundsHalvesToEvenAndTheSliderGetsTheRawValue) {
  engine::HeadlessRunner runner;
  auto& o = runner.GetScene().CreateObject("LaunchScreen");
  // Kept inactive so that the component's own loading run does not move the progress; SetProgress
  // is called directly.
  o.SetActive(false);
  auto& slider = runner.GetScene().CreateObject("Slider").AddComponent<engine::Slider>();
  slider.maxValue = 2;  // a range wide enough to see what the bar is given
  auto& label = runner.GetScene().CreateObject("Label").AddComponent<engine::Text>();
  auto& first = o.AddComponent<TorvinAdsFirst>();
  first.sliderLoading = &slider;
  first.txtLoadingPercent = &label;
  first.SetProgress(GetParam().p);
  EXPECT_EQ(label.text, GetParam().text);
  // Only the label is capped: 1.3 reads "100%" while the slider and Progress keep 1.3.
  EXPECT_FLOAT_EQ(slider.Value(), GetParam().p);
  EXPECT_FLOAT_EQ(first.Progress(), GetParam().p);
}

// Eighths are exact in binary, so their percentages are true ties: 12.5 goes to 12, 37.5 to 38,
// 62.5 to 62 and 87.5 to 88. Rounding halves up would give 13 and 63.
INSTANTIATE_TEST_SUITE_P(Table, FirstAdProgress,
                         ::testing::Values(PercentRow{1.0f / 8, "12%"}, PercentRow{3.0f / 8, "38%"},
                                           PercentRow{1.3f, "100%"}, PercentRow{0, "0%"},
                                           PercentRow{0.004f, "0%"}, PercentRow{5.0f / 8, "62%"},
                                           PercentRow{7.0f / 8, "88%"}, PercentRow{1, "100%"}));

TEST(FirstAdLaunch, DestroyedWhileThePriorityLoadIsOutCancelsItsRetry) {
  Launch f({Config(AD_TYPE::INTER_FORCE), Config(AD_TYPE::INTER_OPEN)});
  // A load that never answers by itself keeps the priority request open until the test completes
  // it.
  f.loadPlans[AD_TYPE::INTER_OPEN].loadFrames = -1;
  f.Place([](TorvinAdsFirst& c) { c.stopRetryLoadAfterLoading = true; });
  // The count is checked first because Unit may not be called before the manager has created the
  // entry.
  ASSERT_TRUE(f.RunUntil(
      [&] { return f.inters.count(AD_TYPE::INTER_OPEN) && f.Unit(AD_TYPE::INTER_OPEN).loads == 1; },
      3));
  EXPECT_FALSE(f.first->PriorityDone());
  f.runner.GetScene().Destroy(f.screen);
  f.runner.Frames(1);
  // Removing the screen early must still set the app-open flag; otherwise it would stay unset, as
  // the bar never gets to its end.
  EXPECT_TRUE(f.manager->StartCheckShowAppOpenAds());
  // The outstanding load fails now: no retry follows.
  f.Unit(AD_TYPE::INTER_OPEN).CompleteLoad(false);
  f.Run(20);
  EXPECT_EQ(f.Unit(AD_TYPE::INTER_OPEN).loads, 1);
  EXPECT_EQ(f.log.Count("Show First Ad INTER_FORCE"), 0);
}

TEST(FirstAdLaunch, WithoutAManagerNoAdIsShownAndTheBarStillEnds) {
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  engine::Log::SetConsoleEnabled(false);
  auto& o = runner.GetScene().CreateObject("LaunchScreen");
  o.SetActive(false);
  auto& first = o.AddComponent<TorvinAdsFirst>();
  // One second of bar plus the half second after it fits well into the 3 s run.
  first.timeLoading = 1;
  int ends = 0;
  first.onEndLoading.AddListener([&] { ++ends; });
  o.SetActive(true);
  runner.RunSeconds(3);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(log.Contains("Show First Ad"));
}

}  // namespace
}  // namespace TVKit::Ads::testing
