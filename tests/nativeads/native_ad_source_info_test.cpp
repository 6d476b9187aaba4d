/*
 * Checks how the ad source details are read from JSON and how a load error turns into text. Input
 * without usable JSON must give one shared empty object instead of null, so the tests compare
 * pointers as well as contents.
 */
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "nativeads/load_ad_error.h"
#include "nativeads/native_ad_source_info.h"

namespace VKit::Monetize::Ads {
namespace {

TEST(NativeAdSourceInfo, EmptyOrNullJsonGivesTheSharedEmptyInstance) {
  engine::LogCapture log;
  // Compares pointers: both inputs must give the very same instance, and without a warning.
  EXPECT_EQ(NativeAdSourceInfo::FromJson(""), NativeAdSourceInfo::Empty());
  EXPECT_EQ(NativeAdSourceInfo::FromJson("null"), NativeAdSourceInfo::Empty());
  EXPECT_EQ(*NativeAdSourceInfo::Empty(), NativeAdSourceInfo{});
  EXPECT_TRUE(log.Lines().empty());
}

TEST(NativeAdSourceInfo, ReadsFieldsByKeyAndIgnoresOthers) {
  auto info = NativeAdSourceInfo::FromJson(
      R"({"ad_source_name":"AdMob Network","ad_source_id":"5450213213286189855",
          "ad_unit_id":"ca-app-pub-3940256099942544/B","mediation_ab_test_variant":"b",
          "extra":42})");
  ASSERT_NE(info, NativeAdSourceInfo::Empty());
  EXPECT_EQ(info->ad_source_name, "AdMob Network");
  EXPECT_EQ(info->ad_source_id, "5450213213286189855");
  EXPECT_EQ(info->ad_unit_id, "ca-app-pub-3940256099942544/B");
  EXPECT_EQ(info->mediation_ab_test_variant, "b");
  // A key that is absent from the JSON leaves its field empty.
  EXPECT_EQ(info->response_id, "");
}

TEST(NativeAdSourceInfo, MalformedJsonWarnsAndGivesEmpty) {
  engine::LogCapture log;
  // The JSON breaks off after the colon, which must cost one warning and no exception.
  EXPECT_EQ(NativeAdSourceInfo::FromJson("{\"ad_source_name\":"), NativeAdSourceInfo::Empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
  EXPECT_TRUE(log.Contains("[NativeAdSourceInfo] Parse failed: "));
}

TEST(LoadAdError, TextFormIsTheMessageOrTheTypeName) {
  EXPECT_EQ(LoadAdError(std::string("3: No fill.")).ToString(), "3: No fill.");
  // An empty text counts as no message at all.
  EXPECT_EQ(LoadAdError(std::string("")).Message(), std::nullopt);
  EXPECT_EQ(LoadAdError(std::nullopt).ToString(), "VKit.Monetize.Ads.LoadAdError");
}

}  // namespace
}  // namespace VKit::Monetize::Ads
