/*
 * Checks the services Device offers: a stored identifier, region and culture, the clock, and
 * random numbers. Values come from the data directory or the environment until a setter overrides
 * them, so the tests control those sources and compare fresh Device objects with ones already
 * changed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "platform_test_support.h"

namespace engine {
namespace {

using namespace std::chrono;

TEST(Device, UniqueIdentifierIsStablePerDataDir) {
  auto dir = testing::FreshTestDir();
  std::filesystem::create_directories(dir);
  std::string id = Device(dir).UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  // This is a new object, so an equal id can only come from what the first one left in the
  // directory.
  EXPECT_EQ(Device(dir).UniqueIdentifier(), id);
  auto other = dir / "other";
  std::filesystem::create_directories(other);
  EXPECT_NE(Device(other).UniqueIdentifier(), id);
}

TEST(Device, DamagedIdFileIsReplacedWithAWarning) {
  auto dir = testing::FreshTestDir();
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "device_id") << "not an id";
  LogCapture capture;
  std::string id = Device(dir).UniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(capture.Contains((dir / "device_id").string()));
  // The replacement must have been written back, otherwise this second object would not return the
  // same id.
  EXPECT_EQ(Device(dir).UniqueIdentifier(), id);
}

struct RegionCase {
  const char* locale;
  std::optional<std::string> region;
};

// The quotes show where the locale starts and ends in test names and failures.
void PrintTo(const RegionCase& c, std::ostream* os) {
  *os << '"' << c.locale << '"';
}

class RegionTable : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionTable, CountryPartOfTheLocale) {
  EXPECT_EQ(Device::RegionFromLocale(GetParam().locale), GetParam().region);
}

// A lower-case country is raised to DE and the codeset and modifier are ignored. Three letters, as
// in en_USA, do not count as a country.
INSTANTIATE_TEST_SUITE_P(
    Locales, RegionTable,
    ::testing::Values(RegionCase{"en_US.UTF-8", "US"}, RegionCase{"vi_VN", "VN"},
                      RegionCase{"de_de.utf8@euro", "DE"}, RegionCase{"C", std::nullopt},
                      RegionCase{"POSIX", std::nullopt}, RegionCase{"", std::nullopt},
                      RegionCase{"en_USA.UTF-8", std::nullopt}));

TEST(Device, RegionAndCultureFollowTheEnvironmentAndCanBeSet) {
  std::optional<testing::ScopedEnv> all, lang;
  all.emplace("LC_ALL", "vi_VN.UTF-8");
  Device device;
  EXPECT_EQ(device.Region(), "VN");
  EXPECT_EQ(device.CurrentCulture().name, "vi-VN");
  all.reset();
  // LC_ALL outranks LANG, so it has to be unset before LANG can have an effect.
  all.emplace("LC_ALL", nullptr);
  lang.emplace("LANG", "C");
  // The C locale names no country, and the region then falls back to US.
  EXPECT_EQ(Device().Region(), "US");
  EXPECT_EQ(Device().CurrentCulture(), Device::InvariantCulture());
  device.SetRegion("BR");
  device.SetCulture(Device::CultureForLocale("de-DE"));
  EXPECT_EQ(device.Region(), "BR");
  EXPECT_EQ(device.FormatGeneral({2026, 3, 4, 5, 6, 7}), "04.03.2026 05:06:07");
  EXPECT_EQ(device.ParseGeneral("04.03.2026 05:06:07"), (LocalDateTime{2026, 3, 4, 5, 6, 7}));
}

TEST(Device, FixedNowOverrideAndOffset) {
  Device device;
  auto t = sys_days{2026y / 6 / 1} + 10h;
  device.SetNowOverride(t);
  device.SetUtcOffset(7h);
  EXPECT_EQ(device.Now(), t);
  EXPECT_EQ(device.LocalNow(), (LocalDateTime{2026, 6, 1, 17, 0, 0}));
  // 17:00 plus 12 hours passes midnight, so the local date moves on to 2 June.
  device.AdvanceNowOverride(12h);
  EXPECT_EQ(device.LocalNow(), (LocalDateTime{2026, 6, 2, 5, 0, 0}));
  device.ClearNowOverride();
  // Read before Now is called, so the comparison holds however little time passes between the two.
  auto before = system_clock::now();
  EXPECT_GE(device.Now(), before);
}

TEST(Device, AdvancingNowOverrideFollowsTheFixedStepClock) {
  HeadlessRunner runner(0.25);
  auto& device = runner.GetEngine().AddService<Device>();
  auto t = sys_days{2026y / 6 / 1};
  device.SetNowOverride(t, /*advancing=*/true);
  runner.GetEngine().GetClock().SetTimeScale(0);  // real time, not game time
  // Four steps of 0.25 seconds make the one second expected below, even though game time stands
  // still.
  runner.Frames(4);
  EXPECT_EQ(device.Now(), t + 1s);
}

TEST(Device, SeededRandomIsRepeatableAndInRange) {
  Device a, b;
  a.SetRandomSeed(42);
  b.SetRandomSeed(42);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    int x = a.RandomRange(3, 8);
    EXPECT_EQ(x, b.RandomRange(3, 8));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 8);
    seen.insert(x);
    float v = a.RandomValue();
    EXPECT_EQ(v, b.RandomValue());
    EXPECT_GE(v, 0.0f);
    EXPECT_LT(v, 1.0f);
    float f = a.RandomRange(-1.0f, 1.0f);
    EXPECT_GE(f, -1.0f);
    EXPECT_LT(f, 1.0f);
    // The first generator has just drawn a float, so the second must draw one too; otherwise the
    // sequences fall out of step and the next comparison fails.
    b.RandomRange(-1.0f, 1.0f);
  }
  // With 500 draws over five values each one should appear, while the upper bound 8 never does.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));
  // An empty or reversed range returns its lower argument.
  EXPECT_EQ(a.RandomRange(5, 5), 5);
  EXPECT_EQ(a.RandomRange(5, 2), 5);
}

}  // namespace
}  // namespace engine
