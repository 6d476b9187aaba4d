/*
 * Checks the attribution SDK on a headless engine: the records it writes, the conversion data it
 * delivers to a listener, and the parsing of that data. The calls have an order: initSDK with a
 * well-formed key, then startSDK, after which the conversion data arrives some frames later.
 * Records are kept both in memory and as JSON lines in a file, and the tests compare the two or
 * make the file unusable to see that memory still holds them.
 */
#include "sdk/attribution/apps_flyer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

namespace sdk::attribution {
namespace {

// Emptied on each call, so the line counts below cover this run only; the suite and test name keep
// tests apart.
std::filesystem::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "appsflyer" /
                   (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Puts a prefix for the kind of callback before its text, so one list shows which callback ran,
// with what, and in which order.
struct Listener final : IAppsFlyerConversionData {
  std::vector<std::string> calls;
  void onConversionDataSuccess(const std::string& d) override { calls.push_back("ok " + d); }
  void onConversionDataFail(const std::string& e) override { calls.push_back("fail " + e); }
  void onAppOpenAttribution(const std::string& d) override { calls.push_back("open " + d); }
  void onAppOpenAttributionFailure(const std::string& e) override {
    calls.push_back("openfail " + e);
  }
};

// Has a form that initSDK accepts, unlike the "not-a-key" used further down. Being one constant,
// it can also be searched for in the written records.
constexpr const char* kKey = "Abcdefghij0123456789XY";

TEST(AttributionSdk, RecordsGoToAJsonLinesFileWithoutTheKey) {
  engine::Log::SetConsoleEnabled(false);
  const auto dir = FreshDir();
  engine::HeadlessRunner runner;
  AppsFlyer sdk(runner.GetEngine(), {}, dir);
  Listener listener;
  sdk.initSDK(kKey, "com.vandel.loopstage", &listener);
  sdk.startSDK();
  sdk.logAdRevenue({"admob", MediationNetwork::GoogleAdMob, "USD", 0.02},
                   {{"country", "VN"}, {"placement", "place"}});
  sdk.sendEvent("SubmitApplication", {{"af_revenue", "0.02"}, {"af_currency", "USD"}});

  std::ifstream in(sdk.RecordsPath());
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    // Checked on the raw line before parsing, so the key is found in whatever field it might
    // appear.
    EXPECT_EQ(line.find(kKey), std::string::npos);
    lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["type"], "init");
  EXPECT_EQ(lines[1]["type"], "start");
  EXPECT_EQ(lines[2]["mediationNetwork"], "googleadmob");
  // The parameters are stored as an array of pairs, so [0][0] is the name of the first pair and
  // the caller's order is kept.
  EXPECT_EQ(lines[2]["parameters"][0][0], "country");
  EXPECT_EQ(lines[3]["name"], "SubmitApplication");
  EXPECT_EQ(sdk.Records().size(), 4u);
}

TEST(AttributionSdk, TheConversionDataArrivesOnceAfterStart) {
  engine::Log::SetConsoleEnabled(false);
  engine::HeadlessRunner runner;
  AppsFlyerSettings settings;
  settings.conversionData = R"({"af_status":"Organic"})";
  AppsFlyer sdk(runner.GetEngine(), settings, FreshDir());
  Listener listener;
  sdk.initSDK(kKey, "app", &listener);
  // Two seconds without a start are longer than the whole delay measured below, so the delay must
  // count from startSDK and not from initSDK.
  runner.RunSeconds(2);
  EXPECT_TRUE(listener.calls.empty());  // not before start
  sdk.startSDK();
  runner.RunSeconds(0.4);
  EXPECT_TRUE(listener.calls.empty());
  // The answer falls between 0.4 s and 0.6 s after the start, and the one-element list shows it
  // came once.
  runner.RunSeconds(0.2);
  EXPECT_EQ(listener.calls, std::vector<std::string>{R"(ok {"af_status":"Organic"})"});

  sdk.Settings().conversionError = "timeout";
  // This start would end in a conversion error, but the listener is withdrawn before the delay is
  // over, so the count stays at the one earlier call.
  sdk.startSDK();
  sdk.ClearListener(&listener);  // a listener that went is not called
  runner.RunSeconds(1);
  EXPECT_EQ(listener.calls.size(), 1u);
}

TEST(AttributionSdk, StartNeedsAValidInit) {
  engine::LogCapture log;
  engine::Log::SetConsoleEnabled(false);
  engine::HeadlessRunner runner;
  AppsFlyer sdk(runner.GetEngine(), {}, FreshDir());
  // Three starts in turn: without any init, after an init with a malformed key, and after a good
  // one. The last succeeds, so a refused start does not block a later one.
  sdk.startSDK();
  EXPECT_FALSE(sdk.IsStarted());
  sdk.initSDK("not-a-key", "app", nullptr);
  sdk.startSDK();
  EXPECT_FALSE(sdk.IsStarted());
  // The rejected key must not be repeated in the log either.
  EXPECT_FALSE(log.Contains("not-a-key"));
  sdk.initSDK(kKey, "app", nullptr);
  sdk.startSDK();
  EXPECT_TRUE(sdk.IsStarted());
  sdk.AFLog("didReceiveConversionData", "{}");
  EXPECT_EQ(sdk.LogLines(), std::vector<std::string>{"didReceiveConversionData: {}"});
}

TEST(AttributionSdk, ConversionDataParsesIntoAStringKeyedMap) {
  auto map = AppsFlyer::CallbackStringToDictionary(R"({"af_status":"Organic","n":3,"x":null})");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->at("af_status"), "Organic");
  EXPECT_EQ(map->at("n"), 3);
  EXPECT_TRUE(map->at("x").is_null());
  // Valid JSON that is not an object gives an empty result, while text that is not JSON throws, so
  // a caller has to handle both.
  EXPECT_FALSE(AppsFlyer::CallbackStringToDictionary("[1,2]"));
  EXPECT_THROW((void)AppsFlyer::CallbackStringToDictionary("{oops"), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace sdk::attribution

namespace sdk::attribution {
namespace {

// A link planted where a records file goes: the record stays in memory, the link's target
// outside the data folder is never written.
TEST(AttributionSdk, RecordsNeverFollowALinkOutOfTheDataFolder) {
  engine::Log::SetConsoleEnabled(false);
  const auto dir = FreshDir();
  std::ofstream(dir / "outside.txt") << "precious";
  // The link is in place before the SDK exists, so the very first write already meets it.
  std::filesystem::create_symlink(dir / "outside.txt", dir / AppsFlyer::kRecordsFile);
  engine::HeadlessRunner runner;
  AppsFlyer sdk(runner.GetEngine(), {}, dir);
  sdk.sendEvent("SubmitApplication", {{"af_revenue", "0.02"}});
  sdk.sendEvent(std::string("caf\xE9"), {});  // not UTF-8: kept, never thrown
  engine::Log::SetConsoleEnabled(true);
  std::ifstream in(dir / "outside.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "precious");
  // Both events count as recorded although the first could not go to the file and the second is
  // not valid UTF-8.
  EXPECT_EQ(sdk.Records().size(), 2u);
}

}  // namespace
}  // namespace sdk::attribution
