/*
 * Runs one set of tests over both rewarded ad adapters, seen only through IAdsRewarded. ShowOnce
 * drives a unit through load, ready and show, and writes the answers into an Outcome in the order
 * they arrive. The tests then change the fixture's settings to bring on a reward, an early close,
 * a failed show or no fill, and compare that order. In each full show exactly one of rewarded and
 * failed comes, and closed comes last.
 */
#include <gtest/gtest.h>

#include <memory>

#include "adkit/admob/google_ads_rewarded_interstitial.h"
#include "adkit/admob/google_ads_rewarded_video.h"
#include "tests/adkit/ad_network_fixture.h"

namespace TVKit::Ads::AdMob {
namespace {

using testing::AdNetworkFixture;

struct Case {
  const char* name;
  // A factory rather than a unit, because the cases are built when the tests are registered, while
  // a unit must be made inside the test after its fixture.
  std::function<std::unique_ptr<IAdsRewarded>()> make;
  std::string prefix;
  std::string format;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class RewardedAdapters : public ::testing::TestWithParam<Case> {};

struct Outcome {
  std::vector<std::string> order;
};

// Subscribes to OnClosed on each call, so a second show needs a fresh unit or "closed" would be
// recorded twice.
void ShowOnce(AdNetworkFixture& f, IAdsRewarded& unit, Outcome& out) {
  (void)unit.OnClosed().Add([&] { out.order.push_back("closed"); });
  unit.Load();
  f.Run(1);
  // A failed ASSERT leaves only this helper. The caller goes on, and its own check then fails on
  // the empty order.
  ASSERT_TRUE(unit.IsReady());
  unit.Show([&] { out.order.push_back("rewarded"); }, [&] { out.order.push_back("failed"); });
  f.Run(5);
}

TEST_P(RewardedAdapters, RewardEarnedAnswersOnRewardedThenClosed) {
  AdNetworkFixture f;
  auto unit = GetParam().make();
  Outcome out;
  ShowOnce(f, *unit, out);
  EXPECT_EQ(out.order, (std::vector<std::string>{"rewarded", "closed"}));
  ASSERT_EQ(f.paid.size(), 1u);
  EXPECT_EQ(f.paid[0].AdFormat, GetParam().format);
  EXPECT_FALSE(unit->IsReady());
}

TEST_P(RewardedAdapters, ClosedBeforeTheRewardAnswersOnFailed) {
  sdk::adnetwork::AdNetworkSettings s;
  // The ad closes after 1 second and the reward would take 5, so the close wins and the unit must
  // answer with the failure callback.
  s.rewardDelaySeconds = 5;
  s.showDurationSeconds = 1;
  AdNetworkFixture f(s);
  auto unit = GetParam().make();
  Outcome out;
  ShowOnce(f, *unit, out);
  EXPECT_EQ(out.order, (std::vector<std::string>{"failed", "closed"}));
}

TEST_P(RewardedAdapters, NoRewardAndShowFailure) {
  sdk::adnetwork::AdNetworkSettings s;
  s.rewardEarned = false;
  AdNetworkFixture f(s);
  auto unit = GetParam().make();
  Outcome out;
  ShowOnce(f, *unit, out);
  EXPECT_EQ(out.order, (std::vector<std::string>{"failed", "closed"}));

  f.Settings().showFails = true;
  // The reward is switched back on so that the second failure can come only from the show itself.
  f.Settings().rewardEarned = true;
  Outcome second;
  auto unit2 = GetParam().make();
  ShowOnce(f, *unit2, second);
  EXPECT_EQ(second.order, (std::vector<std::string>{"failed", "closed"}));
  EXPECT_TRUE(f.log.Contains("[" + GetParam().prefix + "] Show failed: The ad failed to show."));
}

TEST_P(RewardedAdapters, LoadDuringAShowKeepsTheAdOnScreenClosable) {
  // A retry of an earlier failed load can come while the ad waits for the player's close.
  sdk::adnetwork::AdNetworkSettings s;
  // With this duration the ad stays up until CloseTopFullScreenAd is called below.
  s.showDurationSeconds = -1;
  AdNetworkFixture f(s);
  auto unit = GetParam().make();
  Outcome out;
  ShowOnce(f, *unit, out);
  unit->Load();
  f.Run(1);
  // Still one request: the Load made during the show was not passed on to the network, so the ad
  // on screen keeps its callbacks.
  EXPECT_EQ(f.network.LoadRequests(), 1);
  ASSERT_TRUE(f.network.CloseTopFullScreenAd());
  f.Run(1);
  EXPECT_EQ(out.order, (std::vector<std::string>{"rewarded", "closed"}));
  EXPECT_TRUE(f.network.Overlays().empty());
}

TEST_P(RewardedAdapters, NotReadyAnswersOnFailedAtOnce) {
  sdk::adnetwork::AdNetworkSettings s;
  s.fillRate = 0;
  AdNetworkFixture f(s);
  auto unit = GetParam().make();
  int shows = 0, failed = 0;
  (void)unit->OnAdShow().Add([&] { ++shows; });
  unit->Load();
  f.Run(1);
  EXPECT_TRUE(f.log.Contains("[" + GetParam().prefix + "] Load failed: No fill."));
  unit->Show(nullptr, [&] { ++failed; });
  // No frame runs between Show and this check, so the failure is answered inside the call. The
  // null reward callback is accepted, and OnAdShow is not raised for an ad that never appeared.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(shows, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RewardedAdapters,
    ::testing::Values(Case{"Video", [] { return std::make_unique<GoogleAdsRewardedVideo>("rv"); },
                           "GoogleAdsRewardedVideo", "rewarded"},
                      Case{"Interstitial",
                           [] { return std::make_unique<GoogleAdsRewardedInterstitial>("ri"); },
                           "GoogleAdsRewardedInterstitial", "rewarded interstitial"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace TVKit::Ads::AdMob
