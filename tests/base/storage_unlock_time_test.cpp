/*
 * Checks how an unlock's time stamp is written as text, read back and judged against a clock.
 * Format and Parse take no culture argument, so a test that depends on the culture sets it on the
 * environment's device before calling them. The parameterised suites run one body over tables of
 * cultures, clock offsets and unreadable texts.
 */
#include <gtest/gtest.h>

#include "base/storage/unlock_time.h"
#include "storage_test_env.h"

namespace {

using namespace std::chrono;

// Day 4 and month 3 can be swapped and still give a valid date, so a mix-up of their order shows
// as a wrong value. Hour 15 tells a 24-hour clock from one with AM and PM.
constexpr engine::LocalDateTime kStamp{2026, 3, 4, 15, 30, 2};

// Both conversions use offset zero, so they cancel out and the time point does the calendar carry:
// kStamp plus twelve hours is 03:30:02 on 5 March.
engine::LocalDateTime Plus(const engine::LocalDateTime& t, seconds by) {
  return engine::ToLocalDateTime(engine::FromLocalDateTime(t, seconds{0}) + by, seconds{0});
}

struct CultureCase {
  const char* culture;
  const char* text;
};

class UnlockTimeCultures : public ::testing::TestWithParam<CultureCase> {};

TEST_P(UnlockTimeCultures, WritesTheGeneralPatternAndReadsItBack) {
  storage_test::Env env;
  env.Device().SetCulture(engine::Device::CultureForLocale(GetParam().culture));
  // Comparing with literal text catches a mistake that Format and Parse share, which a round trip
  // alone would hide.
  EXPECT_EQ(UnlockTime::Format(kStamp), GetParam().text);
  EXPECT_EQ(UnlockTime::Parse(GetParam().text), kStamp);
}

INSTANTIATE_TEST_SUITE_P(Cultures, UnlockTimeCultures,
                         ::testing::Values(CultureCase{"en-US", "3/4/2026 3:30:02 PM"},
                                           CultureCase{"en-GB", "04/03/2026 15:30:02"},
                                           CultureCase{"de-DE", "04.03.2026 15:30:02"},
                                           CultureCase{"ja-JP", "2026/03/04 15:30:02"},
                                           CultureCase{"C", "03/04/2026 15:30:02"}));

// The text "3/4/2026 3:30:02 PM" does not fit the de-DE form "04.03.2026 15:30:02", so Parse must
// accept patterns beyond the current culture's own.
TEST(UnlockTime, StampWrittenUnderAnotherCultureStillReads) {
  storage_test::Env env;
  env.Device().SetCulture(engine::Device::CultureForLocale("en-US"));
  const std::string written = UnlockTime::Format(kStamp);
  for (const char* now : {"de-DE", "ja-JP", "vi-VN", "C"}) {
    env.Device().SetCulture(engine::Device::CultureForLocale(now));
    EXPECT_EQ(UnlockTime::Parse(written), kStamp) << now;
  }
}

TEST(UnlockTime, CurrentCultureDecidesAnAmbiguousStamp) {
  storage_test::Env env;
  const std::string ambiguous = "03/04/2026 15:30:02";
  env.Device().SetCulture(engine::Device::CultureForLocale("en-GB"));  // dd/MM
  EXPECT_EQ(UnlockTime::Parse(ambiguous), (engine::LocalDateTime{2026, 4, 3, 15, 30, 2}));
  env.Device().SetCulture(engine::Device::InvariantCulture());  // MM/dd
  EXPECT_EQ(UnlockTime::Parse(ambiguous), (engine::LocalDateTime{2026, 3, 4, 15, 30, 2}));
  // The current culture's pattern heads the list, here the invariant one set just above.
  EXPECT_EQ(UnlockTime::ReadPatterns().front(),
            engine::Device::InvariantCulture().generalDateTimePattern);
}

struct ActiveCase {
  const char* name;
  // Signed: a negative value puts the clock before the stamp.
  seconds nowFromStamp;
  bool active;
};

class UnlockTimeActive : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(UnlockTimeActive, ForTwelveHoursFromTheStampAndNeverFromFarAhead) {
  storage_test::Env env;
  env.Device().SetCulture(engine::Device::CultureForLocale("en-US"));
  const CharacterUnlockData data{"Boom", UnlockTime::Format(kStamp)};
  // Both limits are inclusive: exactly twelve hours either side is active, one second more is not.
  EXPECT_EQ(UnlockTime::IsActive(data, Plus(kStamp, GetParam().nowFromStamp)), GetParam().active);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UnlockTimeActive,
    ::testing::Values(ActiveCase{"AtTheStamp", seconds{0}, true},
                      ActiveCase{"TwelveHoursLater", hours{12}, true},
                      ActiveCase{"JustPastTwelveHours", hours{12} + seconds{1}, false},
                      // The clock was set back a little: the unlock still holds.
                      ActiveCase{"StampTwelveHoursAhead", -hours{12}, true},
                      // A stamp further ahead than an unlock lasts would unlock for good.
                      ActiveCase{"StampBeyondTwelveHoursAhead", -(hours{12} + seconds{1}), false},
                      ActiveCase{"StampYearsAhead", -hours{24 * 365 * 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnlockTime, ActiveUsesTheDevicesClock) {
  storage_test::Env env;
  env.Device().SetCulture(engine::Device::CultureForLocale("en-US"));
  env.Device().SetUtcOffset(seconds{0});
  env.Device().SetNowOverride(sys_days{2026y / March / 4} + 10h);
  PlayerSerializable player;
  // Only the name is passed, so the clock must be pinned before this call. The stamp is then
  // 10:00:00, and 22:00:01 is the first second past its twelve hours.
  player.AddCharacterUnlockData("Boom");
  EXPECT_TRUE(UnlockTime::IsActive(*player.GetCharacterUnlockData("Boom")));
  env.Device().SetNowOverride(sys_days{2026y / March / 4} + 22h + 1s);
  EXPECT_FALSE(UnlockTime::IsActive(*player.GetCharacterUnlockData("Boom")));
}

class UnlockTimeUnparsable : public ::testing::TestWithParam<const char*> {};

TEST_P(UnlockTimeUnparsable, CountsAsExpired) {
  storage_test::Env env;
  const CharacterUnlockData data{"Boom", GetParam()};
  EXPECT_EQ(UnlockTime::Parse(GetParam()), std::nullopt);
  // The clock equals kStamp, so a readable stamp of that moment would be active.
  EXPECT_FALSE(UnlockTime::IsActive(data, kStamp));
}

// A signed 64-bit count of nanoseconds from 1970 runs from September 1677 to April 2262, so March
// 1677 and March 2263 fall just outside it.
INSTANTIATE_TEST_SUITE_P(Texts, UnlockTimeUnparsable,
                         ::testing::Values("", "yesterday", "31/02/2026 10:00:00",
                                           "2026-03-04T15:30:02Z", "13/13/2026 25:61:61",
                                           // Outside what a time point can hold.
                                           "3/4/9999 3:30:02 PM", "3/4/2263 3:30:02 PM",
                                           "3/4/1677 3:30:02 PM", "3/4/0001 3:30:02 PM"));

}  // namespace
