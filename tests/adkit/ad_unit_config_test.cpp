/*
 * Checks how an ad unit record turns its id fields into the lists used for loading, and how it is
 * read from and written to JSON. The list tests fill the fields directly and show which flags let
 * the second and third ids count. The JSON tests cover older keys, a round trip and the exact
 * error text for bad input.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "adkit/main/ad_unit_config.h"

namespace TVKit::Ads::Main {
namespace {

using nlohmann::json;
using Slots = std::vector<std::vector<std::string>>;

TEST(AdUnitConfig, DefaultsAreTheDocumentedOnes) {
  AdUnitConfig c;
  EXPECT_EQ(c.ad_type, AD_TYPE::INTER_FORCE);
  EXPECT_FALSE(c.preload_ad);
  EXPECT_TRUE(c.reload_on_fail);
  EXPECT_EQ(c.time_close_native, 3);
  EXPECT_TRUE(c.layout_support_media);
  EXPECT_TRUE(c.has_close);
  EXPECT_FALSE(c.use_only_portrait);
  EXPECT_FALSE(c.HasTierIds());
  // No tier ids gives an empty optional, not an empty list.
  EXPECT_FALSE(c.GetTierSlots());
  EXPECT_TRUE(c.GetMultiAdExtraIds().empty());
}

// A slot holds the plain, medium and "all" ids in that order, and a missing one stays as an empty
// string so that positions keep their meaning. The third id has no tiers and forms a slot of one.
// The extra ids are the plain second and third only.
TEST(AdUnitConfig, TierSlotsKeepEmptyMembersAndTheThirdIdAlone) {
  AdUnitConfig c;
  c.ad_id_android = "a";
  c.ad_id_android_all = "a-all";
  c.is_multi_ad = true;
  c.ad_id_android_2 = "b";
  c.ad_id_android_2_medium = "b-med";
  c.is_multi_ad_3 = true;
  c.ad_id_android_3 = "c";
  // Asserted, because the next line dereferences the optional.
  ASSERT_TRUE(c.HasTierIds());
  EXPECT_EQ(*c.GetTierSlots(), (Slots{{"a", "", "a-all"}, {"b", "b-med", ""}, {"c"}}));
  EXPECT_EQ(c.GetMultiAdExtraIds(), (std::vector<std::string>{"b", "c"}));
}

TEST(AdUnitConfig, SecondTierIdsCountOnlyForMultiAd) {
  AdUnitConfig c;
  c.ad_id_android = "a";
  c.ad_id_android_2_medium = "b-med";
  EXPECT_FALSE(c.HasTierIds());
  EXPECT_FALSE(c.GetTierSlots());
  c.is_multi_ad = true;
  EXPECT_TRUE(c.HasTierIds());
  // The flag turns the second slot on even without a plain second id, and the first slot keeps its
  // full width although it has no tiers.
  EXPECT_EQ(*c.GetTierSlots(), (Slots{{"a", "", ""}, {"", "b-med", ""}}));
}

TEST(AdUnitConfig, ThirdIdNeedsMultiAdToo) {
  AdUnitConfig c;
  c.ad_id_android = "a";
  c.ad_id_android_medium = "a-med";
  c.is_multi_ad_3 = true;
  c.ad_id_android_3 = "c";
  // The third id is left out although its own flag is set, because is_multi_ad is still false. The
  // medium id alone is what makes the slots exist.
  EXPECT_EQ(*c.GetTierSlots(), (Slots{{"a", "a-med", ""}}));
  EXPECT_TRUE(c.GetMultiAdExtraIds().empty());
  // Without a second id the third is not listed either.
  c.is_multi_ad = true;
  EXPECT_TRUE(c.GetMultiAdExtraIds().empty());
  c.ad_id_android_2 = "b";
  EXPECT_EQ(c.GetMultiAdExtraIds(), (std::vector<std::string>{"b", "c"}));
}

// Enum fields may be given by name or by number, and older key names are still read.
TEST(AdUnitConfig, ReadsOlderKeysAndNames) {
  std::string error;
  auto c = AdUnitConfig::FromJson(json{{"ad_type", "OPEN_AD_NATIVE"},
                                       {"ad_id", "old-id"},
                                       {"layoutQuitInterNative", 2},
                                       {"layoutTemplateNative", "FULLSCREEN_FAN"},
                                       {"layoutSupportMedia", false},
                                       {"preload_ad", true}},
                                  "ads.json", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->ad_type, AD_TYPE::OPEN_AD_NATIVE);
  EXPECT_EQ(c->ad_id(), "old-id");
  // Stored as 2, which is the number of INTER_3, not of a second layout by name.
  EXPECT_EQ(c->layout_quit_native, NATIVE_LAYOUT_QUIT_INTER::INTER_3);
  EXPECT_EQ(c->layout_template_native, NATIVE_TEMPLATE_TYPE::FULLSCREEN_FAN);
  EXPECT_FALSE(c->layout_support_media);
  EXPECT_TRUE(c->preload_ad);
  EXPECT_TRUE(c->reload_on_fail);  // absent fields keep their defaults

  auto numeric = AdUnitConfig::FromJson(
      json{{"ad_type", 131}, {"ad_id_android", "new"}, {"ad_id", "old"}}, "ads.json", error);
  ASSERT_TRUE(numeric) << error;
  EXPECT_EQ(numeric->ad_type, AD_TYPE::BANNER_COLLAPSE_NATIVE_2);
  EXPECT_EQ(numeric->ad_id(), "new");  // the current key wins over the older one
}

// Sets values that differ from the defaults, including an iOS id, so that a field lost on the way
// shows up in the comparison.
TEST(AdUnitConfig, RoundTripsThroughJson) {
  AdUnitConfig c;
  c.ad_type = AD_TYPE::BANNER_COLLAPSE_NATIVE;
  c.ad_id_android = "x";
  c.is_multi_ad = true;
  c.ad_id_ios_2_all = "y";
  c.has_close = false;
  c.layout_template_native = NATIVE_TEMPLATE_TYPE::FULLSCREEN_ORIGIN;
  std::string error;
  auto back = AdUnitConfig::FromJson(c.ToJson(), "mem", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->ToJson(), c.ToJson());
}

// A faulty record and the whole message expected for it.
struct BadRow {
  json record;
  std::string message;
};
class AdUnitConfigBadInput : public ::testing::TestWithParam<BadRow> {};

// Bad input is reported through an empty result and the error string, which starts with the source
// name the caller passed in.
TEST_P(AdUnitConfigBadInput, NamesTheSourceAndField) {
  std::string error;
  EXPECT_FALSE(AdUnitConfig::FromJson(GetParam().record, "content/ads.json", error));
  EXPECT_EQ(error, GetParam().message);
}

// The message names the key as the record spells it, so an older key such as ad_id is reported
// under that name. 7 is an unused key number, and 1.5 is refused rather than rounded. An array has
// no field to name and gets its own text.
INSTANTIATE_TEST_SUITE_P(
    Records, AdUnitConfigBadInput,
    ::testing::Values(
        BadRow{json{{"ad_type", "NOPE"}},
               "content/ads.json: field 'ad_type' must be a known ad key (name or value)"},
        BadRow{json{{"ad_type", 7}},
               "content/ads.json: field 'ad_type' must be a known ad key (name or value)"},
        BadRow{json{{"ad_id", 5}}, "content/ads.json: field 'ad_id' must be a string"},
        BadRow{json{{"preload_ad", "yes"}},
               "content/ads.json: field 'preload_ad' must be true or false"},
        BadRow{json{{"time_close_native", 1.5}},
               "content/ads.json: field 'time_close_native' must be an integer"},
        BadRow{json{{"layoutTemplateNative", 9}},
               "content/ads.json: field 'layoutTemplateNative' must be a known name or value"},
        BadRow{json::array(), "content/ads.json: an ad unit record must be an object"}));

}  // namespace
}  // namespace TVKit::Ads::Main
