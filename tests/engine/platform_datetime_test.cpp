/*
 * Checks date and time text in both directions and the step between UTC and local time. A locale
 * name picks a culture, whose pattern formats a time and must parse the text back to the same
 * value; a second table does so with patterns of its own. Further tests cover text that must be
 * refused and the shift by a UTC offset.
 */
#include <gtest/gtest.h>

#include "engine/platform/datetime.h"
#include "engine/platform/device.h"

namespace engine {
namespace {

using namespace std::chrono;

// Single digits after the year make padded and unpadded fields differ, and no two values are
// alike, so swapped fields show. The other times add the last second of a year, a leap day at hour
// 0 and a noon hour in another century.
constexpr LocalDateTime kMorning{2026, 1, 2, 9, 7, 8};
constexpr LocalDateTime kEvening{2026, 12, 31, 23, 59, 59};
constexpr LocalDateTime kMidnight{2024, 2, 29, 0, 0, 0};
constexpr LocalDateTime kNoon{1999, 10, 5, 12, 30, 0};

struct CultureCase {
  const char* locale;
  const char* name;
  const char* morningText;  // kMorning in the culture's general pattern
};

// GoogleTest finds this by argument-dependent lookup and prints the locale in place of the
// struct's raw bytes.
void PrintTo(const CultureCase& c, std::ostream* os) {
  *os << c.locale;
}

class CultureTable : public ::testing::TestWithParam<CultureCase> {};

TEST_P(CultureTable, FormatsTheGeneralPatternAndParsesItBack) {
  Culture culture = Device::CultureForLocale(GetParam().locale);
  EXPECT_EQ(culture.name, GetParam().name);
  EXPECT_EQ(FormatDateTime(kMorning, culture.generalDateTimePattern), GetParam().morningText);
  // Midnight and noon matter for 12-hour patterns, where both hours are written as 12 and the AM
  // or PM mark alone tells 0 from 12.
  for (const LocalDateTime& t : {kMorning, kEvening, kMidnight, kNoon}) {
    std::string text = FormatDateTime(t, culture.generalDateTimePattern);
    std::optional<LocalDateTime> back = ParseDateTime(text, culture.generalDateTimePattern);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, t) << text;
  }
}

// Names come with or without a codeset and with an underscore or a dash. C and the unknown xx_YY
// share one fallback pattern, month first and padded.
INSTANTIATE_TEST_SUITE_P(
    Cultures, CultureTable,
    ::testing::Values(CultureCase{"en_US.UTF-8", "en-US", "1/2/2026 9:07:08 AM"},
                      CultureCase{"vi_VN.UTF-8", "vi-VN", "02/01/2026 09:07:08"},
                      CultureCase{"de_DE.UTF-8", "de-DE", "02.01.2026 09:07:08"},
                      CultureCase{"en_GB", "en-GB", "02/01/2026 09:07:08"},
                      CultureCase{"ja_JP.UTF-8", "ja-JP", "2026/01/02 9:07:08"},
                      CultureCase{"ru-RU", "ru-RU", "02.01.2026 9:07:08"},
                      CultureCase{"id_ID.UTF-8", "id-ID", "02/01/2026 09.07.08"},
                      CultureCase{"C", "", "01/02/2026 09:07:08"},
                      CultureCase{"xx_YY.UTF-8", "", "01/02/2026 09:07:08"}));

struct PatternCase {
  LocalDateTime time;
  const char* pattern;
  const char* text;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
  *os << c.text;
}

class Patterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(Patterns, FormatAndParse) {
  EXPECT_EQ(FormatDateTime(GetParam().time, GetParam().pattern), GetParam().text);
  auto back = ParseDateTime(GetParam().text, GetParam().pattern);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, GetParam().time);
}

// An unpadded H stands right before mm and ss with nothing between: 90708 must give hour 9 and
// leave 07 and 08, while 235959 gives 23. Quotes and the backslash mark literal text, and the
// two-digit year 99 has to come back as 1999.
INSTANTIATE_TEST_SUITE_P(
    Table, Patterns,
    ::testing::Values(PatternCase{kMorning, "yyyyMMdd_Hmmss", "20260102_90708"},
                      PatternCase{kEvening, "yyyyMMdd_Hmmss", "20261231_235959"},
                      PatternCase{kMidnight, "yyyyMMdd_Hmmss", "20240229_00000"},
                      PatternCase{
                          {2026, 1, 2, 0, 0, 0}, "'Screenshot_'yyyyMMdd", "Screenshot_20260102"},
                      PatternCase{kNoon, "yy-M-d h:m:s tt", "99-10-5 12:30:0 PM"},
                      PatternCase{kMidnight, "hh:mm tt dd/MM/yyyy", "12:00 AM 29/02/2024"},
                      PatternCase{kEvening, "d/M/yyyy HH\\hmm\"m\"ss's'", "31/12/2026 23h59m59s"}));

TEST(DateTime, ParseRejectsWhatThePatternDoesNotSay) {
  EXPECT_FALSE(ParseDateTime("2/30/2026 9:07:08 AM", "M/d/yyyy h:mm:ss tt"));  // no 30 Feb
  EXPECT_FALSE(ParseDateTime("02.01.2026 09:07:08", "dd/MM/yyyy HH:mm:ss"));   // literal
  EXPECT_FALSE(ParseDateTime("1/2/2026 9:07:08", "M/d/yyyy h:mm:ss tt"));      // no AM/PM
  EXPECT_FALSE(ParseDateTime("1/2/2026 13:07:08 PM", "M/d/yyyy h:mm:ss tt"));  // hour 13
  EXPECT_FALSE(ParseDateTime("02/01/2026 09:07:08 extra", "dd/MM/yyyy HH:mm:ss"));
  EXPECT_FALSE(ParseDateTime("", "dd/MM/yyyy HH:mm:ss"));
  EXPECT_FALSE(ParseDateTime("02/01/2026 24:00:00", "dd/MM/yyyy HH:mm:ss"));
  // More digits than an int holds, asked for by a pattern of that many letters.
  EXPECT_FALSE(ParseDateTime("333333333322924", "yyyyyyyyyyyyyyy"));
  EXPECT_FALSE(ParseDateTime("1/1/2026 99999999999:00:00", "d/M/yyyy HHHHHHHHHHH:mm:ss"));
}

TEST(DateTime, ConversionAppliesTheUtcOffset) {
  sys_days day = 2026y / 1 / 2;
  auto utc = system_clock::time_point{day + 2h + 7min + 8s};
  // 02:07:08 UTC plus 7 hours is 09:07:08 on the same day, which is kMorning.
  EXPECT_EQ(ToLocalDateTime(utc, 7h), kMorning);
  EXPECT_EQ(FromLocalDateTime(kMorning, 7h), utc);
  // West of Greenwich the local date is still the day before.
  EXPECT_EQ(ToLocalDateTime(utc, -5h), (LocalDateTime{2026, 1, 1, 21, 7, 8}));
  EXPECT_EQ(FromLocalDateTime(ToLocalDateTime(utc, -5h), -5h), utc);
}

}  // namespace
}  // namespace engine
