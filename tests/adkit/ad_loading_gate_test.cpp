/*
 * Drives the ad loading gate through whole requests in a headless engine and pins down when it
 * answers, what it freezes and what a resume restores. Each test builds a Gate, hands callbacks to
 * RequestShowAd through Start, lets frames run and reads what the callbacks left in a Request. An
 * accepted request freezes time scale and audio at once, waits, then either hands over to the ad
 * or gives up and unfreezes. After a hand-over the game stays frozen until ResumeGame or the
 * watchdog ends it, so the tests make that call themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "adkit/main/ad_loading_gate.h"
#include "adkit/main/ad_loading_panel.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/network.h"

namespace TVKit::Ads::Main {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Member order matters: the log capture is built before the engine and outlives it, and the
// network and panel are created inside the runner.
struct Gate {
  engine::LogCapture log;
  engine::HeadlessRunner runner;
  engine::Network& network = runner.GetEngine().AddService<engine::Network>();
  engine::SceneObject& panel = AdLoadingPanel::Create(runner.GetScene());
  AdLoadingGate* gate = nullptr;

  explicit Gate(float minDelay = 1, bool watchdog = false) {
    engine::Log::SetConsoleEnabled(false);
    auto& obj = runner.GetScene().CreateObject("AdLoadingGate");
    obj.SetActive(false);  // set the editor values before it wakes
    gate = &obj.AddComponent<AdLoadingGate>();
    gate->_minShowDelaySeconds = minDelay;
    gate->loadingPanel = &panel;
    gate->_useWatchdog = watchdog;
    obj.SetActive(true);
    runner.Frames(1);
  }
  engine::Clock& Clock() { return runner.GetEngine().GetClock(); }
  double Now() { return Clock().RealTimeSinceStartup(); }
  // Needs both halves of the freeze, so it turns false when either one is undone; tests that care
  // which half look at the scale or the audio directly.
  bool Frozen() { return Clock().TimeScale() == 0 && runner.GetEngine().AudioPaused(); }
};

// What the gate's callbacks reported. An empty result means no answer yet, and a negative time
// means that callback never ran.
struct Request {
  std::optional<bool> result;
  double resultAt = -1, shownAt = -1;
  int loads = 0, readyChecks = 0;
};

// Wires a Request to the gate's callbacks in the order reachable, ready, load, show, result. The
// lambdas keep references to `g` and `r`, so both must live until the request has ended; `ready`
// is copied.
void Start(Gate& g, Request& r, std::function<bool()> ready,
           std::optional<float> override = std::nullopt) {
  g.gate->RequestShowAd([&g] { return g.network.IsReachable(); },
                        [&r, ready] {
                          ++r.readyChecks;
                          return ready();
                        },
                        [&r] { ++r.loads; }, [&g, &r] { r.shownAt = g.Now(); },
                        [&g, &r](bool ok) {
                          r.result = ok;
                          r.resultAt = g.Now();
                        },
                        override);
}

// One timing case. The answer is due at the later of the delay and readiness, with a limit of 10 s
// from the request; a delay beyond that limit is waited out and then fails.
struct TimingRow {
  const char* name;
  float delay;
  std::optional<float> override;
  double readyAfter;  // < 0: never
  bool handedOver;
  double answerAfter;
  // GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes.
  friend void PrintTo(const TimingRow& r, std::ostream* os) { *os << r.name; }
};

class GateTiming : public ::testing::TestWithParam<TimingRow> {};

TEST_P(GateTiming, AnswersAtTheExpectedTime) {
  const TimingRow& row = GetParam();
  Gate g(row.delay);
  Request r;
  const double t0 = g.Now();
  Start(
      g, r, [&] { return row.readyAfter >= 0 && g.Now() - t0 >= row.readyAfter - 1e-9; },
      row.override);
  EXPECT_TRUE(g.Frozen());
  EXPECT_TRUE(g.gate->IsAdShowing());
  EXPECT_EQ(r.loads, 1);
  // Outlasts the slowest case: an answer at 12 s plus the half second until the panel hides.
  g.runner.RunSeconds(15);
  ASSERT_TRUE(r.result);
  EXPECT_EQ(*r.result, row.handedOver);
  // The gate can act only on a frame, so an answer may come up to one frame late; 1e-9 absorbs
  // rounding in the summed frame times.
  EXPECT_NEAR(r.resultAt - t0, row.answerAfter, kFrame + 1e-9);
  if (row.handedOver) {
    EXPECT_EQ(r.shownAt, r.resultAt);
    EXPECT_TRUE(g.Frozen());  // the ad is on screen now; the manager resumes the game
  } else {
    EXPECT_LT(r.shownAt, 0);
    EXPECT_FALSE(g.Frozen());
    EXPECT_EQ(g.Clock().TimeScale(), 1);
  }
  EXPECT_FALSE(g.gate->IsAdShowing());
  EXPECT_FALSE(g.gate->IsRequesting());
}

// In ShortOverride, 0.25 replaces the delay of 1, but the ad is ready only at 2.0, so the answer
// comes at 2.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GateTiming,
    ::testing::Values(TimingRow{"ReadyAfterAThirdOfASecond", 1, std::nullopt, 0.3, true, 1.0},
                      TimingRow{"ReadyAtNineAndAHalf", 1, std::nullopt, 9.5, true, 9.5},
                      TimingRow{"NeverReady", 1, std::nullopt, -1, false, 10.0},
                      TimingRow{"OverrideLongerThanTheLimit", 1, 12.0f, 0.3, false, 12.0},
                      TimingRow{"ShortOverride", 1, 0.25f, 2.0, true, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdLoadingGate, ReadyAdIsShownAfterTheDelayWithoutALoad) {
  Gate g(1);
  Request r;
  const double t0 = g.Now();
  Start(g, r, [] { return true; });
  g.runner.RunSeconds(2);
  EXPECT_EQ(r.loads, 0);
  ASSERT_TRUE(r.result);
  EXPECT_TRUE(*r.result);
  EXPECT_NEAR(r.resultAt - t0, 1.0, kFrame + 1e-9);
}

TEST(AdLoadingGate, OverrideOfTwelveSecondsFailsAtTheFirstCheck) {
  Gate g(1);
  Request r;
  Start(
      g, r, [] { return false; }, 12.0f);
  EXPECT_EQ(r.readyChecks, 1);  // the check before the load
  g.runner.RunSeconds(13);
  EXPECT_EQ(r.readyChecks, 1);  // none after the wait
  // Comparing the optional itself also fails when no answer came, so no separate check is needed.
  EXPECT_EQ(r.result, false);
}

TEST(AdLoadingGate, PanelHidesHalfASecondAfterTheHandOver) {
  Gate g(1);
  // What a renderer finds while the panel is up.
  EXPECT_TRUE(g.runner.GetScene().FindObjectsOfType<AdLoadingPanel>().empty());
  Request r;
  Start(g, r, [] { return true; });
  // The extra frame guarantees the hand-over has run. The checks that follow then fall about 0.4 s
  // and 0.6 s after it, on either side of the half second.
  g.runner.RunSeconds(1.0 + kFrame);
  ASSERT_EQ(r.result, true);
  EXPECT_TRUE(g.gate->IsAdShowing());
  ASSERT_EQ(g.runner.GetScene().FindObjectsOfType<AdLoadingPanel>().size(), 1u);
  EXPECT_EQ(g.runner.GetScene().FindObjectsOfType<AdLoadingPanel>()[0]->text, "Loading ad...");
  g.runner.RunSeconds(0.4);
  EXPECT_TRUE(g.gate->IsAdShowing());
  g.runner.RunSeconds(0.2);
  EXPECT_FALSE(g.gate->IsAdShowing());
  EXPECT_TRUE(g.Frozen());
  g.gate->ResumeGame(true);
  EXPECT_FALSE(g.Frozen());
}

TEST(AdLoadingGate, SecondRequestAnswersFalseAndDoesNotUnfreeze) {
  Gate g(1);
  Request first, second;
  Start(g, first, [] { return false; });
  // This ad is ready, so only the request already running can explain the refusal.
  Start(g, second, [] { return true; });
  EXPECT_EQ(second.result, false);
  EXPECT_EQ(second.loads, 0);
  EXPECT_TRUE(g.Frozen());
  EXPECT_TRUE(g.gate->IsRequesting());
  EXPECT_EQ(g.log.Count(engine::LogLevel::Warning,
                        "[AdLoadingGate] Đang có 1 request show ads khác, bỏ qua request mới."),
            1);
  g.runner.RunSeconds(11);
  EXPECT_EQ(first.result, false);  // the first one went on undisturbed
}

TEST(AdLoadingGate, NoNetworkAtTheStartRefusesWithoutFreezing) {
  Gate g(1);
  g.network.SetReachability(engine::NetworkReachability::NotReachable);
  Request r;
  Start(g, r, [] { return true; });
  // No frame has run since Start, so the refusal must come from within the call.
  EXPECT_EQ(r.result, false);
  EXPECT_FALSE(g.Frozen());
  EXPECT_FALSE(g.gate->IsAdShowing());
  EXPECT_FALSE(g.gate->IsRequesting());
}

TEST(AdLoadingGate, NetworkLostWhileWaitingFailsAtTheHandOver) {
  Gate g(1);
  Request r;
  Start(g, r, [] { return true; });
  g.runner.RunSeconds(0.5);
  // The ad stays ready throughout; only a second look at the network at the 1 s hand-over can turn
  // this into a failure.
  g.network.SetReachability(engine::NetworkReachability::NotReachable);
  g.runner.RunSeconds(1);
  EXPECT_EQ(r.result, false);
  EXPECT_LT(r.shownAt, 0);
  EXPECT_FALSE(g.Frozen());
  EXPECT_FALSE(g.gate->IsAdShowing());
}

TEST(AdLoadingGate, ResumeRestoresTheScaleInForceAtFreezing) {
  Gate g(1);
  g.Clock().SetTimeScale(0.5);
  Request r;
  Start(g, r, [] { return true; });
  EXPECT_EQ(g.Clock().TimeScale(), 0);
  g.runner.RunSeconds(1.1);
  g.gate->ResumeGame(true);
  EXPECT_EQ(g.Clock().TimeScale(), 0.5);
  EXPECT_FALSE(g.runner.GetEngine().AudioPaused());
}

TEST(AdLoadingGate, ForcedResumeWithoutAFreezeRestoresTheLastCachedScale) {
  Gate g(1);
  g.Clock().SetTimeScale(0.3);
  g.gate->ResumeGame(false);  // not frozen, not forced: nothing
  EXPECT_DOUBLE_EQ(g.Clock().TimeScale(), 0.3);
  // Forcing writes the cached scale even though nothing is frozen, which replaces 0.3 with the
  // initial 1.
  g.gate->ResumeGame(true);  // 1 before any freeze
  EXPECT_EQ(g.Clock().TimeScale(), 1);

  g.Clock().SetTimeScale(0.25);
  Request r;
  Start(g, r, [] { return true; });
  g.runner.RunSeconds(1.1);
  g.gate->ResumeGame(true);
  g.Clock().SetTimeScale(2);
  g.gate->ResumeGame(true);  // the last cached value again
  EXPECT_EQ(g.Clock().TimeScale(), 0.25);
}

TEST(AdLoadingGate, StoredScaleOfZeroIsNeverRestored) {
  Gate g(1);
  g.Clock().SetTimeScale(0);
  Request r;
  Start(g, r, [] { return true; });
  g.runner.RunSeconds(1.1);
  g.gate->ResumeGame(true);
  EXPECT_EQ(g.Clock().TimeScale(), 1);
}

TEST(AdLoadingGate, WatchdogResumesAGameThatAnAdNeverUnfroze) {
  Gate g(0.5f, /*watchdog=*/true);
  Request r;
  Start(g, r, [] { return true; });
  g.runner.RunSeconds(239);
  EXPECT_TRUE(g.Frozen());
  // Now 240.1 s after the request but only 239.6 s after the hand-over at 0.5 s, so the countdown
  // must start with the request.
  g.runner.RunSeconds(1.1);
  EXPECT_FALSE(g.Frozen());
  EXPECT_EQ(g.log.Count(engine::LogLevel::Warning,
                        "[AdLoadingGate] Ad không đóng sau 240s, force resume game để tránh "
                        "đứng game."),
            1);
}

TEST(AdLoadingGate, WatchdogStopsWithTheResume) {
  Gate g(0.5f, /*watchdog=*/true);
  Request r;
  Start(g, r, [] { return true; });
  g.runner.RunSeconds(1);
  g.gate->ResumeGame(true);
  // A watchdog still running would force a resume at 240 s and overwrite 0.7 with the cached 1, so
  // this value exposes it.
  g.Clock().SetTimeScale(0.7);
  g.runner.RunSeconds(250);
  EXPECT_FALSE(g.log.Contains("Ad không đóng"));
  EXPECT_DOUBLE_EQ(g.Clock().TimeScale(), 0.7);
}

TEST(AdLoadingGate, FirstGateIsTheInstanceAndASecondRemovesItself) {
  Gate g(0.75f);
  EXPECT_EQ(AdLoadingGate::Instance(), g.gate);
  // 0.75 differs from the default of 1, which shows that the static value comes from this gate.
  EXPECT_FLOAT_EQ(AdLoadingGate::MinShowDelaySeconds(), 0.75f);
  auto& other = g.runner.GetScene().CreateObject("Second").AddComponent<AdLoadingGate>();
  EXPECT_TRUE(other.IsDestroyed());
  EXPECT_EQ(AdLoadingGate::Instance(), g.gate);
  g.runner.GetScene().Destroy(g.gate);
  EXPECT_EQ(AdLoadingGate::Instance(), nullptr);
  // The delay went with its gate: a later engine's first ad waits the default again.
  EXPECT_FLOAT_EQ(AdLoadingGate::MinShowDelaySeconds(), 1.0f);
}

}  // namespace
}  // namespace TVKit::Ads::Main
