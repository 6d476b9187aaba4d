// The attribution settings file in the data directory. Loading never throws; each field the
// file holds as a string is taken, every other field keeps its built-in value.
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "adkit/appsflyer/apps_flyer_settings.h"
#include "fuzz/fuzz_support.h"

// Loads the input as a settings file, then works out each expected field with a separate JSON
// parse and compares the two.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using TVKit::Ads::AppsFlyerSettings;
  fuzz::Quiet();
  // Runs once, before the first load, so variables set on the machine cannot influence the values
  // compared below.
  static const bool noEnvironment = [] {
    for (const char* name : {"LOOPSTAGE_APPSFLYER_DEV_KEY", "LOOPSTAGE_APPSFLYER_APP_ID_ANDROID",
                             "LOOPSTAGE_APPSFLYER_APP_ID_IOS", "LOOPSTAGE_APPSFLYER_APP_ID"}) {
      ::unsetenv(name);
    }
    return true;
  }();
  (void)noEnvironment;
  const std::string_view text = fuzz::Text(data, size);
  fuzz::Scratch::Write(AppsFlyerSettings::kFileName, text);
  const AppsFlyerSettings settings = AppsFlyerSettings::Load(fuzz::Scratch::Dir());

  const AppsFlyerSettings defaults;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  // Text that is malformed, or valid JSON other than an object, is replaced by an empty object, so
  // each field is then expected at its default.
  if (parsed.is_discarded() || !parsed.is_object()) parsed = nlohmann::json::object();
  auto expected = [&parsed](const char* key, const std::string& fallback) {
    const auto it = parsed.find(key);
    // The type matters as well as the key: {"devKey": 5} expects the default, while an empty
    // string counts as a value.
    return it != parsed.end() && it->is_string() ? it->get<std::string>() : fallback;
  };
  fuzz::Check(settings.devKey == expected("devKey", defaults.devKey), "devKey");
  fuzz::Check(settings.appIdAndroid == expected("appIdAndroid", defaults.appIdAndroid),
              "appIdAndroid");
  fuzz::Check(settings.appIdIOS == expected("appIdIOS", defaults.appIdIOS), "appIdIOS");
  fuzz::Check(settings.appID == expected("appID", defaults.appID), "appID");
  return 0;
}
