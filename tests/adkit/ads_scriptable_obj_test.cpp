/*
 * Checks the ad unit asset: the test id chosen for each key, the switch between the real and the
 * test list, and loading from JSON. TwoRecords supplies the common asset, with two records that
 * differ in their multi-ad flags so that the swapping rules can be told apart. The test list is
 * derived from the real one on first request and then kept, so the order of edits and calls to
 * GetAdUnitConfigs matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "adkit/main/ads_scriptable_obj.h"
#include "sdk/adnetwork/test_ad_unit_ids.h"

namespace TVKit::Ads::Main {
namespace {

namespace TestIds = sdk::adnetwork::TestAdUnitIds;

struct TestIdRow {
  AD_TYPE type;
  std::string_view id;
};
class TestIdTable : public ::testing::TestWithParam<TestIdRow> {};

// The name points to rules tried in order, and the table holds keys that could match several.
// OPEN_AD_NATIVE must give the native id rather than the app open one, and OPEN_AD_FIRST the
// interstitial id.
TEST_P(TestIdTable, FirstMatchingRule) {
  EXPECT_EQ(AdsScriptableObj::GetTestAdUnitId(GetParam().type), GetParam().id)
      << ToString(GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TestIdTable,
    ::testing::Values(TestIdRow{AD_TYPE::INTER_FORCE, TestIds::kInterstitial},
                      TestIdRow{AD_TYPE::INTER_OPEN_3, TestIds::kInterstitial},
                      TestIdRow{AD_TYPE::INTER_FORCE_NATIVE, TestIds::kNative},
                      TestIdRow{AD_TYPE::REWARD_ITEM, TestIds::kRewarded},
                      TestIdRow{AD_TYPE::REWARD_ITEM_NATIVE_2, TestIds::kNative},
                      TestIdRow{AD_TYPE::OPEN_AD_2, TestIds::kAppOpen},
                      TestIdRow{AD_TYPE::OPEN_AD_NATIVE, TestIds::kNative},
                      TestIdRow{AD_TYPE::BANNER, TestIds::kAdaptiveBanner},
                      TestIdRow{AD_TYPE::BANNER_NATIVE, TestIds::kNative},
                      TestIdRow{AD_TYPE::OPEN_AD_FIRST, TestIds::kInterstitial},
                      // The collapsible network banner takes the interstitial id.
                      TestIdRow{AD_TYPE::BANNER_COLLAPSE, TestIds::kInterstitial},
                      TestIdRow{AD_TYPE::BANNER_COLLAPSE_NATIVE, TestIds::kNative}));

// Record a has is_multi_ad off but still carries second and third ids; record b has both multi-ad
// flags on and leaves some of those ids empty. The swap test depends on both halves.
AdsScriptableObj TwoRecords() {
  AdsScriptableObj asset;
  AdUnitConfig a;
  a.ad_type = AD_TYPE::INTER_OPEN;
  a.ad_id_android = "real-a";
  a.ad_id_ios = "real-a-ios";
  a.ad_id_android_all = "real-a-all";
  a.is_multi_ad_3 = true;  // without is_multi_ad: the third id is kept
  a.ad_id_android_3 = "real-a-3";
  a.ad_id_ios_2 = "real-a-ios-2";
  a.preload_ad = true;
  a.reload_on_fail = false;
  AdUnitConfig b;
  b.ad_type = AD_TYPE::REWARD_ITEM;
  b.ad_id_android = "real-b";
  b.is_multi_ad = true;
  b.is_multi_ad_3 = true;
  b.ad_id_android_2 = "real-b-2";
  b.time_close_native = 9;
  b.use_only_portrait = true;
  asset.AdUnitConfigs = {a, b};
  return asset;
}

TEST(AdsScriptableObj, WithoutTestSwitchAnswersTheRealList) {
  AdsScriptableObj asset = TwoRecords();
  // Comparing addresses proves that the real list itself is returned and not a copy.
  EXPECT_EQ(&asset.GetAdUnitConfigs(), &asset.AdUnitConfigs);
  EXPECT_FALSE(asset.AdUnitConfigsTest);
}

TEST(AdsScriptableObj, TestListSwapsIdsAndKeepsTheStructure) {
  AdsScriptableObj asset = TwoRecords();
  asset.use_test_ad = true;
  const auto& list = asset.GetAdUnitConfigs();
  ASSERT_EQ(list.size(), 2u);
  const AdUnitConfig& a = list[0];
  EXPECT_EQ(a.ad_type, AD_TYPE::INTER_OPEN);
  EXPECT_EQ(a.ad_id_android, TestIds::kInterstitial);
  EXPECT_EQ(a.ad_id_ios, TestIds::kInterstitial);
  EXPECT_EQ(a.ad_id_android_all, TestIds::kInterstitial);
  EXPECT_EQ(a.ad_id_android_medium, "");  // empty tier fields stay empty
  EXPECT_EQ(a.ad_id_android_3, "real-a-3");
  // The second id also stays real, because is_multi_ad is off for this record.
  EXPECT_EQ(a.ad_id_ios_2, "real-a-ios-2");
  EXPECT_TRUE(a.preload_ad);
  EXPECT_FALSE(a.reload_on_fail);
  const AdUnitConfig& b = list[1];
  EXPECT_EQ(b.ad_id_android, TestIds::kRewarded);
  EXPECT_EQ(b.ad_id_android_2, TestIds::kRewarded);
  // This field and ad_id_android_3 were empty in the source record. With the multi-ad flags on
  // they are filled anyway, unlike the empty tier field above.
  EXPECT_EQ(b.ad_id_ios_2, TestIds::kRewarded);
  EXPECT_EQ(b.ad_id_android_3, TestIds::kRewarded);
  EXPECT_EQ(b.time_close_native, 9);
  EXPECT_TRUE(b.use_only_portrait);
  // The real list is untouched.
  EXPECT_EQ(asset.AdUnitConfigs[1].ad_id_android, "real-b");
}

TEST(AdsScriptableObj, TestListIsBuiltOnceAndKept) {
  AdsScriptableObj asset = TwoRecords();
  asset.use_test_ad = true;
  const auto* first = &asset.GetAdUnitConfigs();
  // The real list now has one record and the kept test list still has two, so the sizes below tell
  // which list was returned.
  asset.AdUnitConfigs.pop_back();  // later edits do not rebuild the kept list
  EXPECT_EQ(&asset.GetAdUnitConfigs(), first);
  EXPECT_EQ(asset.GetAdUnitConfigs().size(), 2u);
  asset.use_test_ad = false;
  EXPECT_EQ(asset.GetAdUnitConfigs().size(), 1u);
  asset.use_test_ad = true;
  EXPECT_EQ(&asset.GetAdUnitConfigs(), first);
}

TEST(AdsScriptableObj, LoadsAFileAndNamesBadFields) {
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "ads_scriptable_obj";
  std::filesystem::create_directories(dir);
  const auto good = (dir / "good.json").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadFile reads it.
  std::ofstream(good) << TwoRecords().ToJson().dump();
  std::string error;
  auto asset = AdsScriptableObj::LoadFile(good, error);
  ASSERT_TRUE(asset) << error;
  EXPECT_EQ(asset->ToJson(), TwoRecords().ToJson());

  const auto bad = (dir / "bad.json").string();
  // The first record is valid with ad_type alone, so the error has to name index 1, and has_close
  // is a number where a boolean is required.
  std::ofstream(bad) << R"({"AdUnitConfigs": [{"ad_type": "BANNER"}, {"has_close": 1}]})";
  EXPECT_FALSE(AdsScriptableObj::LoadFile(bad, error));
  EXPECT_EQ(error, bad + ": AdUnitConfigs[1]: field 'has_close' must be true or false");

  const auto broken = (dir / "broken.json").string();
  std::ofstream(broken) << "{";
  EXPECT_FALSE(AdsScriptableObj::LoadFile(broken, error));
  EXPECT_EQ(error, broken + ": not valid JSON");
  EXPECT_FALSE(AdsScriptableObj::LoadFile((dir / "missing.json").string(), error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace TVKit::Ads::Main
