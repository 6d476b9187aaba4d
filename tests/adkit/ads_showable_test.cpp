// Every full-screen unit family, bare and wrapped, loaded and shown through IAdsShowable alone,
// over the ad network stand-in: what the manager sees of each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adkit/admob/google_ads_app_open.h"
#include "adkit/admob/google_ads_interstitial.h"
#include "adkit/admob/google_ads_rewarded_interstitial.h"
#include "adkit/admob/google_ads_rewarded_video.h"
#include "adkit/runtime/i_ads_showable.h"
#include "adkit/torvin/torvin_ads_interstitial.h"
#include "adkit/torvin/torvin_ads_rewarded.h"
#include "tests/adkit/ad_network_fixture.h"

namespace TVKit::Ads::testing {
namespace {

using Strings = std::vector<std::string>;

struct ShowableRow {
  const char* name;
  std::function<std::shared_ptr<IAdsShowable>()> make;
  std::function<void(sdk::adnetwork::AdNetworkSettings&)> network;
  // What the unit raises and answers, in order, from Load() to the end of its show.
  Strings sequence;
  bool readyAgain = false;  // the unit loads again by itself after its show
  friend void PrintTo(const ShowableRow& row, std::ostream* os) { *os << row.name; }
};

class AdsShowable : public ::testing::TestWithParam<ShowableRow> {};

TEST_P(AdsShowable, LoadsAsksAndShowsThroughTheOneFace) {
  const ShowableRow& row = GetParam();
  sdk::adnetwork::AdNetworkSettings settings;
  if (row.network) row.network(settings);
  AdNetworkFixture f(settings);
  std::shared_ptr<IAdsShowable> unit = row.make();
  Strings seen;
  (void)unit->OnLoadSucceed().Add([&] { seen.push_back("loaded"); });
  (void)unit->OnLoadFailed().Add([&] { seen.push_back("load failed"); });
  (void)unit->OnAdShow().Add([&] { seen.push_back("shown"); });
  (void)unit->OnClosed().Add([&] { seen.push_back("closed"); });

  EXPECT_FALSE(unit->IsReady());
  unit->Load();
  f.Run(1);
  ASSERT_TRUE(unit->IsReady());
  unit->ShowFullScreen([&](bool ok) { seen.push_back(ok ? "true" : "false"); });
  f.Run(5);
  EXPECT_EQ(seen, row.sequence);
  EXPECT_EQ(unit->IsReady(), row.readyAgain);
}

std::shared_ptr<IAdsShowable> Interstitial() {
  return std::make_shared<AdMob::GoogleAdsInterstitial>("inter");
}
std::shared_ptr<IAdsShowable> RewardedVideo() {
  return std::make_shared<AdMob::GoogleAdsRewardedVideo>("video");
}
void NoReward(sdk::adnetwork::AdNetworkSettings& s) {
  s.rewardEarned = false;
}
void ShowFails(sdk::adnetwork::AdNetworkSettings& s) {
  s.showFails = true;
}

INSTANTIATE_TEST_SUITE_P(
    Families, AdsShowable,
    ::testing::Values(
        ShowableRow{"Interstitial", Interstitial, nullptr, {"loaded", "shown", "true", "closed"}},
        ShowableRow{"InterstitialShowFails",
                    Interstitial,
                    ShowFails,
                    {"loaded", "shown", "false", "closed"}},
        ShowableRow{
            "RewardedEarned", RewardedVideo, nullptr, {"loaded", "shown", "true", "closed"}},
        ShowableRow{
            "RewardedNotEarned", RewardedVideo, NoReward, {"loaded", "shown", "false", "closed"}},
        ShowableRow{"RewardedInterstitial",
                    [] { return std::make_shared<AdMob::GoogleAdsRewardedInterstitial>("ri"); },
                    nullptr,
                    {"loaded", "shown", "true", "closed"}},
        // Raises no load events and answers only through its close.
        ShowableRow{"AppOpen",
                    [] { return std::make_shared<AdMob::GoogleAdsAppOpen>("open", 5); },
                    nullptr,
                    {"shown", "closed"},
                    true},
        // The wrappers raise their own OnAdShow before the inner unit's show.
        ShowableRow{"InterstitialWrapper",
                    [] {
                      return std::make_shared<Torvin::TorvinAdsInterstitial>(
                          std::make_shared<AdMob::GoogleAdsInterstitial>("inter"), 1.0f);
                    },
                    ShowFails,
                    {"loaded", "shown", "false", "closed"}},
        ShowableRow{"RewardedWrapper",
                    [] {
                      return std::make_shared<Torvin::TorvinAdsRewarded>(
                          std::make_shared<AdMob::GoogleAdsRewardedVideo>("video"), 1.0f);
                    },
                    nullptr,
                    {"loaded", "shown", "true", "closed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Not ready: a bare unit answers false at once and raises nothing; an app-open unit answers
// nothing at all.
TEST(AdsShowableNotReady, AnswersFalseAtOnceWithoutAShow) {
  AdNetworkFixture f;
  for (const auto& unit : {Interstitial(), RewardedVideo()}) {
    int shows = 0;
    std::vector<bool> answers;
    (void)unit->OnAdShow().Add([&] { ++shows; });
    unit->ShowFullScreen([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(shows, 0);
  }
  AdMob::GoogleAdsAppOpen appOpen("open", 5);
  bool answered = false;
  static_cast<IAdsShowable&>(appOpen).ShowFullScreen([&](bool) { answered = true; });
  f.Run(1);
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace TVKit::Ads::testing
