/*
 * Checks how GameAppsFlyer turns the af_status of the conversion data into an install type that is
 * organic, non-organic or still unknown. A test builds the fixture, usually wakes a component in
 * its scene, then hands JSON to the callbacks or lets the SDK deliver it. The outcome is read
 * through the static IsOrganic, the stored preference, the subscribers and the log. Further tests
 * cover the choice of app id and how the developer key is loaded, validated and kept out of the
 * output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "adkit/appsflyer/apps_flyer_settings.h"
#include "adkit/appsflyer/game_apps_flyer.h"
#include "attribution_fixture.h"

namespace TVKit::Ads {
namespace {

using testing::AttributionFixture;

// A component on a scene object whose fields are set before it wakes.
GameAppsFlyer& Place(AttributionFixture& f, const std::function<void(GameAppsFlyer&)>& set = {}) {
  auto& object = f.runner.GetScene().CreateObject("AppsFlyer");
  // An inactive object keeps the new component asleep, so the setter can fill its fields first;
  // activating the object wakes it, and fields changed later may miss the moment they are read.
  object.SetActive(false);
  auto& component = object.AddComponent<GameAppsFlyer>();
  if (set) set(component);
  object.SetActive(true);
  f.runner.Frames(1);  // Start
  return component;
}

struct StatusCase {
  const char* text;
  // Empty when the text names neither type; the test then expects that no preference was stored.
  std::optional<bool> organic;
};

class AttributionOrganicStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(AttributionOrganicStatus, TheInstallTypeIsReadWithoutRegardToCase) {
  AttributionFixture f;
  auto& component = Place(f);
  component.onConversionDataSuccess(std::string(R"({"af_status":")") + GetParam().text +
                                    R"(","is_first_launch":true})");
  EXPECT_EQ(GameAppsFlyer::IsOrganic(), GetParam().organic);
  if (GetParam().organic) {
    // The fallback of -1 tells a missing key from a stored 0, which means non-organic.
    EXPECT_EQ(f.prefs->GetInt(GameAppsFlyer::OrganicPrefKey, -1), *GetParam().organic ? 1 : 0);
    EXPECT_EQ(
        f.log.Count(engine::LogLevel::Info, std::string("[AppsFlyer] Install type: ") +
                                                (*GetParam().organic ? "Organic" : "Non-organic")),
        1);
  } else {
    EXPECT_FALSE(f.prefs->HasKey(GameAppsFlyer::OrganicPrefKey));
  }
}

// Letter case is ignored but blanks are not trimmed: ORGANIC counts as organic, while the same
// word with a trailing blank stays unknown, just as Paid does.
INSTANTIATE_TEST_SUITE_P(Texts, AttributionOrganicStatus,
                         ::testing::Values(StatusCase{"Organic", true}, StatusCase{"ORGANIC", true},
                                           StatusCase{"non-ORGANIC", false},
                                           StatusCase{"Non-organic", false},
                                           StatusCase{"Organic ", std::nullopt},
                                           StatusCase{"Paid", std::nullopt}));

TEST(AttributionOrganic, TheAnswerIsSavedAtOnceAndReadBackOnTheNextLaunch) {
  AttributionFixture f;
  auto& component = Place(f);
  component.onConversionDataSuccess(R"({"af_status":"Non-organic"})");
  // The preferences file already holds it (saved at once, not at quit).
  std::ifstream in(f.prefs->File());
  // Parsed while the engine is still alive, so the value cannot come from a save at shutdown.
  const auto saved = nlohmann::json::parse(in);
  EXPECT_EQ(saved.at(GameAppsFlyer::OrganicPrefKey), 0);
}

TEST(AttributionOrganic, AStoredAnswerIsKnownBeforeAnyConversionData) {
  AttributionFixture f;
  // No component is placed here: the stored 1 alone is enough for IsOrganic to answer true.
  f.prefs->SetInt(GameAppsFlyer::OrganicPrefKey, 1);
  EXPECT_EQ(GameAppsFlyer::IsOrganic(), std::optional<bool>(true));
}

TEST(AttributionOrganic, ALateSubscriberIsCalledAtOnceAndARepeatCallsNobody) {
  AttributionFixture f;
  auto& component = Place(f);
  std::vector<std::string> calls;
  (void)GameAppsFlyer::AddOnOrganicResolved([&](bool o) { calls.push_back(o ? "a:1" : "a:0"); });
  EXPECT_TRUE(calls.empty());  // nothing known yet
  component.onConversionDataSuccess(R"({"af_status":"Organic"})");
  (void)GameAppsFlyer::AddOnOrganicResolved([&](bool o) { calls.push_back(o ? "b:1" : "b:0"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1"}));

  // Deleting the key makes a second write visible. The same answer in other letter case must
  // neither call a subscriber nor bring the key back.
  f.prefs->DeleteKey(GameAppsFlyer::OrganicPrefKey);
  component.onConversionDataSuccess(R"({"af_status":"organic"})");
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(f.prefs->HasKey(GameAppsFlyer::OrganicPrefKey));  // nothing written again

  // The other value replaces it and is announced again.
  component.onConversionDataSuccess(R"({"af_status":"Non-organic"})");
  // Subscribers run in the order they were added, and b, which got its first call on subscribing,
  // stays registered for later changes.
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:0", "b:0"}));
  EXPECT_EQ(f.prefs->GetInt(GameAppsFlyer::OrganicPrefKey, -1), 0);
}

TEST(AttributionOrganic, AFailingSubscriberIsLoggedAndTheOthersStillRun) {
  AttributionFixture f;
  auto& component = Place(f);
  int later = 0;
  // Added first, so the exception is thrown before the counting subscriber has had its turn; that
  // one still running shows that the exception is caught per subscriber.
  const uint64_t failing = GameAppsFlyer::AddOnOrganicResolved(
      [](bool) { throw std::runtime_error("subscriber broke"); });
  (void)GameAppsFlyer::AddOnOrganicResolved([&](bool) { ++later; });
  // Adds 100 rather than 1, so a removed subscriber that was still called would give 101 instead
  // of 1.
  const uint64_t removed = GameAppsFlyer::AddOnOrganicResolved([&](bool) { later += 100; });
  GameAppsFlyer::RemoveOnOrganicResolved(removed);
  component.onConversionDataSuccess(R"({"af_status":"Organic"})");
  EXPECT_EQ(later, 1);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Error,
                        "[AppsFlyer] OnOrganicResolved subscriber failed: subscriber broke"),
            1);
  GameAppsFlyer::RemoveOnOrganicResolved(failing);
}

TEST(AttributionOrganic, UnreadableConversionDataChangesNothing) {
  AttributionFixture f;
  auto& component = Place(f);
  // Four payloads without a usable status: broken JSON, an array at the root, a missing field and
  // a null field. None may throw out of the callback or set an install type.
  component.onConversionDataSuccess("{not json");
  EXPECT_TRUE(f.log.Contains("[AppsFlyer] Không đọc được af_status: "));
  component.onConversionDataSuccess(R"(["af_status"])");
  component.onConversionDataSuccess(R"({"is_first_launch":true})");
  component.onConversionDataSuccess(R"({"af_status":null})");
  EXPECT_EQ(GameAppsFlyer::IsOrganic(), std::nullopt);
  EXPECT_EQ(f.log.Count(engine::LogLevel::Warning, ""), 0);
  // Every payload went to the SDK's own log.
  EXPECT_EQ(f.appsFlyer->LogLines().size(), 4u);
  EXPECT_EQ(f.appsFlyer->LogLines()[0], "didReceiveConversionData: {not json");
}

TEST(AttributionOrganic, TheSdkDeliversTheConversionDataAfterStart) {
  sdk::attribution::AppsFlyerSettings s;
  // With this set, the SDK itself calls the component. The single frame run by Place is too early
  // for the answer, so the type is still unknown there and known after another 0.6 seconds.
  s.conversionData = R"({"af_status":"Non-organic","media_source":"test"})";
  AttributionFixture f("US", s);
  Place(f, [](GameAppsFlyer& c) { c.appIdAndroid = "  com.vandel.app  "; });
  EXPECT_TRUE(f.appsFlyer->IsStarted());
  EXPECT_EQ(f.appsFlyer->AppId(), "com.vandel.app");
  EXPECT_EQ(GameAppsFlyer::IsOrganic(), std::nullopt);
  f.runner.RunSeconds(0.6);
  EXPECT_EQ(GameAppsFlyer::IsOrganic(), std::optional<bool>(false));
}

TEST(AttributionOrganic, TheOtherCallbacksOnlyWriteToTheSdkLog) {
  sdk::attribution::AppsFlyerSettings s;
  // The error reaches the component from the SDK during the 0.6 seconds, so it is the first log
  // line; the two callbacks called directly come after it. None of them touches the install type.
  s.conversionError = "network error";
  AttributionFixture f("US", s);
  auto& component = Place(f);
  f.runner.RunSeconds(0.6);
  component.onAppOpenAttribution(R"({"link":"x"})");
  component.onAppOpenAttributionFailure("no link");
  EXPECT_EQ(f.appsFlyer->LogLines(),
            (std::vector<std::string>{"didReceiveConversionDataWithError: network error",
                                      "onAppOpenAttribution: {\"link\":\"x\"}",
                                      "onAppOpenAttributionFailure: no link"}));
  EXPECT_EQ(GameAppsFlyer::IsOrganic(), std::nullopt);
}

struct AppIdCase {
  const char* android;
  const char* ios;
  const char* shared;
  bool askIos;
  const char* expected;
};

class AttributionAppId : public ::testing::TestWithParam<AppIdCase> {};

// GetAppId trims the id of the asked platform and takes it unless it is blank, then does the same
// with the shared id. Only Android ends at the package name; iOS ends with an empty string. So an
// Android id of two blanks with the shared id " shared " gives "shared".
TEST_P(AttributionAppId, FallsBackToTheSharedIdThenThePackage) {
  AttributionFixture f;
  GameAppsFlyer& c = Place(f);
  c.appIdAndroid = GetParam().android;
  c.appIdIOS = GetParam().ios;
  c.appID = GetParam().shared;
  EXPECT_EQ(c.GetAppId(GetParam().askIos), GetParam().expected);
}

// The last row shows that the Android id is no substitute on iOS: with a.b set there and nothing
// else, asking for iOS yields an empty id.
INSTANTIATE_TEST_SUITE_P(Ids, AttributionAppId,
                         ::testing::Values(AppIdCase{" a.b ", "", "", false, "a.b"},
                                           AppIdCase{"  ", "", " shared ", false, "shared"},
                                           AppIdCase{"", "", "", false, "com.vandel.loopstage"},
                                           AppIdCase{"", "id123", "shared", true, "id123"},
                                           AppIdCase{"a.b", " ", "shared", true, "shared"},
                                           AppIdCase{"a.b", "", "", true, ""}));

TEST(AttributionOrganic, TheDeveloperKeyComesFromTheSettingsAndIsNeverWritten) {
  AttributionFixture f;
  const std::string key = "AbCdEfGhIjKlMnOpQrStU1";
  {
    std::ofstream out(f.dir / AppsFlyerSettings::kFileName);
    // The enclosing block closes the stream, so the text is on disk before Load opens the file.
    out << nlohmann::json{{"devKey", key}, {"appID", "com.vandel.settings"}}.dump();
  }
  const AppsFlyerSettings settings = AppsFlyerSettings::Load(f.dir);
  EXPECT_EQ(settings.devKey, key);
  Place(f, [&](GameAppsFlyer& c) { settings.ApplyTo(c); });
  EXPECT_TRUE(f.appsFlyer->IsStarted());
  EXPECT_EQ(f.appsFlyer->AppId(), "com.vandel.settings");
  // Produces a record and log lines to search; without output the checks for the key would prove
  // nothing, hence also the test below that the records are not empty.
  GameAppsFlyer::SendAdRevenue(20'000, "USD");
  for (const auto& line : f.log.Texts()) EXPECT_EQ(line.find(key), std::string::npos) << line;
  std::ifstream in(f.appsFlyer->RecordsPath());
  const std::string records((std::istreambuf_iterator<char>(in)), {});
  EXPECT_FALSE(records.empty());
  EXPECT_EQ(records.find(key), std::string::npos);

  // The environment wins over the file; a field of the wrong type names the file and field.
  ::setenv("LOOPSTAGE_APPSFLYER_DEV_KEY", "ZyXwVuTsRqPoNmLkJiHgF9", 1);
  // The file still holds the first key, so this result can only come from the variable. It is
  // removed straight after, or it would hide the file in the next Load and in later tests of the
  // same process.
  EXPECT_EQ(AppsFlyerSettings::Load(f.dir).devKey, "ZyXwVuTsRqPoNmLkJiHgF9");
  ::unsetenv("LOOPSTAGE_APPSFLYER_DEV_KEY");
  {
    std::ofstream out(f.dir / AppsFlyerSettings::kFileName);
    out << R"({"devKey": 42})";
  }
  // Reopening the stream truncated the file, so the earlier key is gone. A number where text is
  // expected is not converted to "42": Load logs the field and keeps the default.
  EXPECT_EQ(AppsFlyerSettings::Load(f.dir).devKey, AppsFlyerSettings::kDefaultDevKey);
  EXPECT_TRUE(f.log.Contains((f.dir / AppsFlyerSettings::kFileName).string() +
                             ": field \"devKey\" must be a string"));
}

TEST(AttributionOrganic, AnInvalidDeveloperKeyStopsTheStartWithoutShowingIt) {
  AttributionFixture f;
  Place(f, [](GameAppsFlyer& c) { c.devKey = "short-secret"; });
  // The key has 12 characters and a hyphen, so it fails on length and on content. The log gives
  // the rule that was broken, not the rejected value.
  EXPECT_FALSE(f.appsFlyer->IsStarted());
  EXPECT_TRUE(f.log.Contains("the developer key is not 22 letters and digits"));
  EXPECT_FALSE(f.log.Contains("short-secret"));
}

}  // namespace
}  // namespace TVKit::Ads
