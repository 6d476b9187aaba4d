// The manager over every unit family it builds: loading, readiness and the cancel of a retry
// all go through the faces registration recorded for the key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_manager_fixture.h"

namespace TVKit::Ads::testing {
namespace {

struct UnitFamilyRow {
  AD_TYPE key;
  std::vector<bool> loadAnswers;  // what PreloadAdsWaitShow answers
  bool ready;                     // AdsIsReady afterwards, all-native counting off
  // Native keys over scripted overlay units (their banners and interstitials), the others
  // over the real network units.
  bool scripted = false;
};

class AdsManagerFamilies : public ::testing::TestWithParam<UnitFamilyRow> {};

TEST_P(AdsManagerFamilies, LoadAndReadinessOfTheKeysUnit) {
  const UnitFamilyRow& row = GetParam();
  ManagerOptions o;
  o.configs = {Config(row.key)};
  o.scripted = row.scripted;
  o.useAllNative = false;
  ManagerFixture f(o);
  std::vector<bool> answers;
  f.manager->PreloadAdsWaitShow(row.key, [&](bool loaded) { answers.push_back(loaded); });
  f.Run(2);
  EXPECT_EQ(answers, row.loadAnswers);
  EXPECT_EQ(f.manager->AdsIsReady(row.key), row.ready);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdsManagerFamilies,
    ::testing::Values(UnitFamilyRow{AD_TYPE::INTER_FORCE, {true}, true},
                      UnitFamilyRow{AD_TYPE::OPEN_AD_FIRST, {true}, true},
                      UnitFamilyRow{AD_TYPE::REWARD_ITEM, {true}, true},
                      // The network app-open unit raises no load events; its ad is held.
                      UnitFamilyRow{AD_TYPE::OPEN_AD, {}, true},
                      UnitFamilyRow{AD_TYPE::OPEN_AD_NATIVE, {true}, true, true},
                      UnitFamilyRow{AD_TYPE::REWARD_ITEM_NATIVE, {true}, true, true},
                      // Banners are no full-screen units: no load, never ready for a show.
                      UnitFamilyRow{AD_TYPE::BANNER, {false}, false},
                      UnitFamilyRow{AD_TYPE::BANNER_COLLAPSE_NATIVE, {false}, false, true}),
    [](const auto& info) { return std::string(Main::ToString(info.param.key)); });

struct CancelRow {
  AD_TYPE key;
  bool stop;
};

class AdsManagerCancel : public ::testing::TestWithParam<CancelRow> {};

TEST_P(AdsManagerCancel, StopLoadingAdCancelsTheRetryOfEitherWrapper) {
  const CancelRow& row = GetParam();
  ManagerOptions o;
  o.configs = {Config(row.key)};
  o.scripted = false;
  sdk::adnetwork::AdNetworkSettings noFill = FriendlyNetwork();
  noFill.fillRate = 0;
  ManagerFixture f(o, noFill);
  f.manager->PreloadAdsWaitShow(row.key, nullptr);
  if (row.stop) f.manager->StopLoadingAd(row.key);
  f.Run(10);
  if (row.stop)
    EXPECT_EQ(f.network.LoadRequests(), 1) << "no retry after the cancelled failure";
  else
    EXPECT_GT(f.network.LoadRequests(), 1) << "a failed load is retried";
}

INSTANTIATE_TEST_SUITE_P(Table, AdsManagerCancel,
                         ::testing::Values(CancelRow{AD_TYPE::INTER_FORCE, true},
                                           CancelRow{AD_TYPE::INTER_FORCE, false},
                                           CancelRow{AD_TYPE::REWARD_ITEM, true},
                                           CancelRow{AD_TYPE::REWARD_ITEM, false}),
                         [](const auto& info) {
                           return std::string(Main::ToString(info.param.key)) +
                                  (info.param.stop ? "_Stopped" : "_Retried");
                         });

}  // namespace
}  // namespace TVKit::Ads::testing
