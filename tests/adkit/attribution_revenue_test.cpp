/*
 * Feeds ad revenue, in millionths of a currency unit, to GameAppsFlyer::SendAdRevenue and checks
 * what comes out. A send leaves an "adRevenue" record, and beside it an "event" record when
 * AdRevenueFilter accepts both the currency and the amount for the country. Other tests call the
 * filter directly: they set it through Configure and read its thresholds back. The filter is
 * static state shared by the tests, so each test that changes it first creates a fixture or a
 * HeadlessRunner.
 */
#include <gtest/gtest.h>

#include <string>

#include "adkit/appsflyer/ad_revenue_filter.h"
#include "adkit/appsflyer/game_apps_flyer.h"
#include "attribution_fixture.h"

namespace TVKit::Ads {
namespace {

using testing::AttributionFixture;

nlohmann::json Pairs(std::initializer_list<std::pair<std::string, std::string>> pairs) {
  // An explicit array, so that no pairs gives [] and not null, and so that push_back takes {k, v}
  // as an inner array such as ["country", "US"]; on an object the same call would insert a key.
  // Arrays also make the comparisons depend on the order of the pairs.
  nlohmann::json out = nlohmann::json::array();
  for (const auto& [k, v] : pairs) out.push_back({k, v});
  return out;
}

// 8000 / 1,000,000 = 0.008, which is under the 0.01 that applies to the US. The threshold governs
// the SubmitApplication event; the revenue record goes out regardless of it.
TEST(AttributionRevenue, AUsDeviceLogsTheRevenueAndSkipsTheImpressionBelowItsThreshold) {
  AttributionFixture f("US");
  GameAppsFlyer::SendAdRevenue(8000, "USD");
  const auto revenue = f.Records("adRevenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["monetizationNetwork"], "admob");
  EXPECT_EQ(revenue[0]["mediationNetwork"], "googleadmob");
  EXPECT_EQ(revenue[0]["currency"], "USD");
  EXPECT_DOUBLE_EQ(revenue[0]["revenue"].get<double>(), 0.008);
  EXPECT_EQ(revenue[0]["parameters"], Pairs({{"country", "US"}, {"placement", "place"}}));
  EXPECT_TRUE(f.Records("event").empty());
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "[AppsFlyer] Logged Ad Revenue: 0.008 USD"), 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info,
                        "[AppsFlyer] Skip SubmitApplication: 0.008 USD < threshold 0.01 (US)."),
            1);
  // The records file holds the same line.
  const auto lines = f.FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["type"], "adRevenue");
}

// VN has no threshold of its own, so the default of 0.005 applies and the same 0.008 goes through.
// The event carries the amount as text, while the revenue record holds a number.
TEST(AttributionRevenue, AVietnameseDeviceSendsTheImpressionAtTheDefaultThreshold) {
  AttributionFixture f("VN");
  GameAppsFlyer::SendAdRevenue(8000, "USD");
  ASSERT_EQ(f.Records("adRevenue").size(), 1u);
  const auto events = f.Records("event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "SubmitApplication");
  EXPECT_EQ(events[0]["values"], Pairs({{"af_revenue", "0.008"}, {"af_currency", "USD"}}));
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info, "[AppsFlyer] Logged SubmitApplication: 0.008 USD"),
            1);
}

TEST(AttributionRevenue, AValueEqualToTheThresholdPasses) {
  AttributionFixture f("US");
  GameAppsFlyer::SendAdRevenue(10'000, "USD");
  EXPECT_EQ(f.Records("event").size(), 1u);
  // ShouldLog takes no country: it judges by the one the filter holds, here the US with 0.01. The
  // limit itself is accepted, so 0.01 passes and 0.0099 does not.
  EXPECT_FALSE(AdRevenueFilter::ShouldLog(0.0099, "USD"));
  EXPECT_TRUE(AdRevenueFilter::ShouldLog(0.01, "USD"));
}

TEST(AttributionRevenue, LowerCaseUsdPasses) {
  AttributionFixture f("VN");
  GameAppsFlyer::SendAdRevenue(8000, "usd");
  const auto events = f.Records("event");
  ASSERT_EQ(events.size(), 1u);
  // Index [1][1] is the value of the second pair, af_currency. The event gets the normalised
  // "USD", while the revenue record keeps the caller's spelling.
  EXPECT_EQ(events[0]["values"][1][1], "USD");
  EXPECT_EQ(f.Records("adRevenue")[0]["currency"], "usd");
}

TEST(AttributionRevenue, AnotherCurrencyWarnsAndStillLogsTheRevenue) {
  AttributionFixture f("VN");
  // 2.0 is far above the 0.005 for VN, so the currency alone can be what stops the event.
  GameAppsFlyer::SendAdRevenue(2'000'000, "EUR");
  const auto revenue = f.Records("adRevenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["currency"], "EUR");
  EXPECT_DOUBLE_EQ(revenue[0]["revenue"].get<double>(), 2.0);
  EXPECT_TRUE(f.Records("event").empty());
  EXPECT_EQ(f.log.Count(engine::LogLevel::Warning,
                        "[AppsFlyer] Skip SubmitApplication: currency EUR không phải USD."),
            1);
}

TEST(AttributionRevenue, ConfigureFloorsEveryThresholdAtTheMinimum) {
  engine::HeadlessRunner scope;  // the filter's settings are put back when it goes
  // Both numbers lie under the minimum of 0.005, so the default and the tier-1 value come out the
  // same.
  AdRevenueFilter::Configure(0.001, 0.002, std::vector<std::string>{"US", "JP"});
  EXPECT_DOUBLE_EQ(AdRevenueFilter::DefaultThreshold(), 0.005);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("US"), 0.005);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("JP"), 0.005);

  // A negative default and a zero entry are raised to the minimum as well; 0.02 is above it and
  // stays as given.
  AdRevenueFilter::Configure(-1, AdRevenueFilter::ThresholdMap{{"VN", 0.0}, {"TH", 0.02}});
  EXPECT_DOUBLE_EQ(AdRevenueFilter::DefaultThreshold(), 0.005);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("VN"), 0.005);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("TH"), 0.02);
  // The old tier-1 entries are gone.
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("US"), 0.005);

  // Without a map no country keeps its own value: TH loses its 0.02 and, like the empty country
  // code, gets the default of 0.007.
  AdRevenueFilter::Configure(0.007, std::nullopt);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("TH"), 0.007);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold(""), 0.007);
}

TEST(AttributionRevenue, CountryKeysAreTrimmedAndCompareWithoutCase) {
  engine::HeadlessRunner scope;  // the filter's settings are put back when it goes
  // " us " is stored as US and "gb" as GB. The blank entries do no harm: FR, which is not listed,
  // still gets the default.
  AdRevenueFilter::Configure(0.005, 0.03, std::vector<std::string>{" us ", "gb", "", "  "});
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("US"), 0.03);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("GB"), 0.03);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("Gb"), 0.03);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("FR"), 0.005);
  // The two keys differ as strings but become the same DE once trimmed and compared without case.
  AdRevenueFilter::Configure(0.005, AdRevenueFilter::ThresholdMap{{" de", 0.02}, {"DE ", 0.04}});
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("DE"), 0.04);  // the later duplicate wins
}

TEST(AttributionRevenue, TheDefaultsHoldTheFourteenTierOneCountries) {
  engine::HeadlessRunner scope;  // the filter's settings are put back when it goes
  // No Configure call comes before these look-ups, so they read the built-in settings.
  for (const char* country : AdRevenueFilter::DefaultTier1Countries)
    EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold(country), 0.01) << country;
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("VN"), 0.005);
  EXPECT_EQ(AdRevenueFilter::EventName(), "SubmitApplication");
  EXPECT_TRUE(AdRevenueFilter::Enabled());
}

TEST(AttributionRevenue, WithTheThresholdDisabledNoImpressionIsSentButRevenueIs) {
  AttributionFixture f("VN");
  auto& object = f.runner.GetScene().CreateObject("AppsFlyer");
  // The object is inactive while the component is added, so the field can be set before activation
  // hands it to the filter.
  object.SetActive(false);
  auto& component = object.AddComponent<GameAppsFlyer>();
  component.enableRevenueThreshold = false;
  object.SetActive(true);
  EXPECT_FALSE(AdRevenueFilter::Enabled());
  // 0.05 would pass the 0.005 for VN, so the missing event is due to the flag alone. Disabling the
  // threshold turns the event off; it does not let every amount through.
  GameAppsFlyer::SendAdRevenue(50'000, "USD");
  EXPECT_EQ(f.Records("adRevenue").size(), 1u);
  EXPECT_TRUE(f.Records("event").empty());
}

TEST(AttributionRevenue, TheComponentConfiguresTheFilterFromItsFields) {
  AttributionFixture f("JP");
  auto& object = f.runner.GetScene().CreateObject("AppsFlyer");
  object.SetActive(false);
  auto& component = object.AddComponent<GameAppsFlyer>();
  component.defaultRevenueThreshold = 0.001;
  component.tier1RevenueThreshold = 0.05;
  // The list replaces the built-in one: JP gets 0.05 despite the lower case, and US drops to the
  // default, itself raised from 0.001 to 0.005.
  component.tier1Countries = {"jp"};
  object.SetActive(true);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::DefaultThreshold(), 0.005);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("JP"), 0.05);
  EXPECT_DOUBLE_EQ(AdRevenueFilter::GetThreshold("US"), 0.005);
  GameAppsFlyer::SendAdRevenue(40'000, "USD");
  EXPECT_TRUE(f.Records("event").empty());
  EXPECT_TRUE(
      f.log.Contains("[AppsFlyer] Skip SubmitApplication: 0.04 USD < threshold 0.05 (JP)."));
}

// The unit and type must stand between country and placement, since the pairs are compared in
// order. 12,500 gives 0.0125, enough for the event too.
TEST(AttributionRevenue, TheFourArgumentFormAddsTheUnitAndType) {
  AttributionFixture f("VN");
  GameAppsFlyer::SendAdRevenue("ca-app-pub-1/2", "interstitial", 12'500, "USD");
  const auto revenue = f.Records("adRevenue");
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0]["parameters"], Pairs({{"country", "VN"},
                                             {"ad_unit", "ca-app-pub-1/2"},
                                             {"ad_type", "interstitial"},
                                             {"placement", "place"}}));
  EXPECT_EQ(f.log.Count(engine::LogLevel::Info,
                        "[AppsFlyer] Logged Ad Revenue: 0.0125 USD, type: interstitial, unit: "
                        "ca-app-pub-1/2"),
            1);
  EXPECT_EQ(f.Records("event").size(), 1u);
}

TEST(AttributionRevenue, TheRegionIsReadAtEachCallButTheFilterKeepsItsFirst) {
  AttributionFixture f("VN");
  GameAppsFlyer::SendAdRevenue(8000, "USD");
  f.device->SetRegion("US");
  GameAppsFlyer::SendAdRevenue(8000, "USD");
  const auto revenue = f.Records("adRevenue");
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(revenue[1]["parameters"][0][1], "US");
  // The second 0.008 is under the US limit of 0.01 but over the 0.005 for VN, so the second event
  // shows that the filter still judged by VN.
  EXPECT_EQ(AdRevenueFilter::CountryCode(), "VN");
  EXPECT_EQ(f.Records("event").size(), 2u);
}

// A whole number has no decimal part, and a very small one switches to an exponent with a capital
// E and two digits.
TEST(AttributionRevenue, NumbersAreWrittenAsTheInvariantCultureDoes) {
  EXPECT_EQ(AdRevenueFilter::FormatInvariant(0.008), "0.008");
  EXPECT_EQ(AdRevenueFilter::FormatInvariant(0.0125), "0.0125");
  EXPECT_EQ(AdRevenueFilter::FormatInvariant(2.0), "2");
  EXPECT_EQ(AdRevenueFilter::FormatInvariant(0.00001), "1E-05");
}

}  // namespace
}  // namespace TVKit::Ads
