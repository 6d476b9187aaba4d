/*
 * Pins the numbers, names and families of the ad keys. The numbers matter outside the code, since
 * configuration records may store a key by value, so renumbering an enumerator would change what
 * an existing record means. The table checks each sampled key in both directions, and the second
 * test covers gaps and unknown names.
 */
#include <gtest/gtest.h>

#include "adkit/main/ad_type.h"

namespace TVKit::Ads::Main {
namespace {

// One key with its expected number and families. No row is in both banner families: a collapsible
// key does not count as a plain banner.
struct KeyRow {
  AD_TYPE type;
  int32_t value;
  bool native;
  bool banner;
  bool collapse;
};

class AdTypeTable : public ::testing::TestWithParam<KeyRow> {};

TEST_P(AdTypeTable, ValueKindAndFamilies) {
  const KeyRow& row = GetParam();
  EXPECT_EQ(Value(row.type), row.value);
  // Integer division: 41 gives kind 4, and 132 gives kind 13.
  EXPECT_EQ(Kind(row.type), row.value / 10);
  EXPECT_EQ(IsNative(row.type), row.native) << ToString(row.type);
  EXPECT_EQ(IsBannerFamily(row.type), row.banner) << ToString(row.type);
  EXPECT_EQ(IsCollapseBannerFamily(row.type), row.collapse) << ToString(row.type);
  EXPECT_EQ(ParseAdType(ToString(row.type)), row.type);
  EXPECT_EQ(AdTypeFromValue(row.value), row.type);
}

// In these rows the odd kinds are the native ones, such as 11 (kind 1) and 132 (kind 13). Kinds 8
// and 9 form the banner family, 12 and 13 the collapsible one.
INSTANTIATE_TEST_SUITE_P(
    Keys, AdTypeTable,
    ::testing::Values(KeyRow{AD_TYPE::INTER_FORCE, 0, false, false, false},
                      KeyRow{AD_TYPE::INTER_FORCE_3, 2, false, false, false},
                      KeyRow{AD_TYPE::INTER_FORCE_NATIVE_2, 11, true, false, false},
                      KeyRow{AD_TYPE::INTER_OPEN, 20, false, false, false},
                      KeyRow{AD_TYPE::REWARD_ITEM_2, 41, false, false, false},
                      KeyRow{AD_TYPE::REWARD_ITEM_NATIVE, 50, true, false, false},
                      KeyRow{AD_TYPE::OPEN_AD, 60, false, false, false},
                      KeyRow{AD_TYPE::OPEN_AD_NATIVE, 70, true, false, false},
                      KeyRow{AD_TYPE::BANNER_2, 81, false, true, false},
                      KeyRow{AD_TYPE::BANNER_NATIVE, 90, true, true, false},
                      KeyRow{AD_TYPE::OPEN_AD_FIRST, 100, false, false, false},
                      KeyRow{AD_TYPE::OPEN_AD_FIRST_NATIVE_2, 111, true, false, false},
                      KeyRow{AD_TYPE::BANNER_COLLAPSE, 120, false, false, true},
                      KeyRow{AD_TYPE::BANNER_COLLAPSE_NATIVE, 130, true, false, true},
                      KeyRow{AD_TYPE::BANNER_COLLAPSE_NATIVE_3, 132, true, false, true}));

TEST(AdType, NamesAreTheEnumeratorNames) {
  EXPECT_EQ(ToString(AD_TYPE::OPEN_AD_NATIVE), "OPEN_AD_NATIVE");
  // 7 lies in the range of kind 0 but belongs to no key, so it gets a placeholder name, and the
  // lookup by value below returns nothing.
  EXPECT_EQ(ToString(static_cast<AD_TYPE>(7)), "(unnamed)");
  EXPECT_FALSE(ParseAdType("OPEN_AD_NATIVE_9"));
  EXPECT_FALSE(AdTypeFromValue(7));
  EXPECT_EQ(ToString(BANNER_TYPE::IABBANNER), "IABBANNER");
  EXPECT_EQ(ParseNativeTemplateType("FULLSCREEN_ORIGIN_2"),
            NATIVE_TEMPLATE_TYPE::FULLSCREEN_ORIGIN_2);
  EXPECT_EQ(ParseNativeLayoutQuitInter("INTER_1"), NATIVE_LAYOUT_QUIT_INTER::INTER_1);
  // The number does not follow the name, so a stored value must go through the enumerator.
  EXPECT_EQ(static_cast<int>(NATIVE_LAYOUT_QUIT_INTER::INTER_1), 3);
}

}  // namespace
}  // namespace TVKit::Ads::Main
