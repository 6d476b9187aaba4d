/*
 * Builds the attribution settings by going through a table of fields and picking a source for each
 * one separately, so one value may come from the environment and the next from the file. ReadFile
 * turns a missing or unusable file into an empty object, which lets Load treat both like a file
 * without the keys. ApplyTo then copies the result onto the component, which reads the key and the
 * Android app id in Start.
 */
#include "adkit/appsflyer/apps_flyer_settings.h"

#include <array>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "adkit/appsflyer/game_apps_flyer.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace TVKit::Ads {
namespace {

struct Field {
  const char* key;
  const char* environment;
  std::string AppsFlyerSettings::*member;
};

// Load handles a new setting once it has a row here, but ApplyTo names its members one by one and
// must be extended too.
constexpr std::array<Field, 4> kFields = {{
    {"devKey", "LOOPSTAGE_APPSFLYER_DEV_KEY", &AppsFlyerSettings::devKey},
    {"appIdAndroid", "LOOPSTAGE_APPSFLYER_APP_ID_ANDROID", &AppsFlyerSettings::appIdAndroid},
    {"appIdIOS", "LOOPSTAGE_APPSFLYER_APP_ID_IOS", &AppsFlyerSettings::appIdIOS},
    {"appID", "LOOPSTAGE_APPSFLYER_APP_ID", &AppsFlyerSettings::appID},
}};

nlohmann::json ReadFile(const std::filesystem::path& file) {
  const engine::FileRead read = engine::ReadRegularFile(file);
  // The file is optional, so its absence is not logged; a file that exists but cannot be read is.
  if (read.status == engine::FileStatus::Missing) return nlohmann::json::object();
  if (!read.Ok()) {
    engine::Log::Error("[AppsFlyerSettings] {}; using the built-in values", read.error);
    return nlohmann::json::object();
  }
  // With exceptions off, malformed text comes back as a discarded value, which the next test
  // catches together with valid JSON that is not an object, such as an array.
  auto parsed = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    engine::Log::Error("[AppsFlyerSettings] {}: not a JSON object; using the built-in values",
                       file.string());
    return nlohmann::json::object();
  }
  return parsed;
}

}  // namespace

AppsFlyerSettings AppsFlyerSettings::Load(const std::filesystem::path& dataDir) {
  AppsFlyerSettings settings;
  const std::filesystem::path file = dataDir / kFileName;
  const nlohmann::json fromFile = dataDir.empty() ? nlohmann::json::object() : ReadFile(file);
  for (const Field& f : kFields) {
    // A variable set to empty text counts as unset. A non-empty one wins before the file's field
    // is looked at, so a wrong type there is not reported.
    if (const char* value = std::getenv(f.environment); value && *value) {
      settings.*f.member = value;
      continue;
    }
    auto it = fromFile.find(f.key);
    if (it == fromFile.end()) continue;
    if (!it->is_string()) {
      engine::Log::Error(
          "[AppsFlyerSettings] {}: field \"{}\" must be a string; using the "
          "built-in value",
          file.string(), f.key);
      continue;
    }
    // Unlike an empty variable, an empty string in the file does replace the built-in value.
    settings.*f.member = it->get<std::string>();
  }
  return settings;
}

void AppsFlyerSettings::ApplyTo(GameAppsFlyer& component) const {
  component.devKey = devKey;
  component.appIdAndroid = appIdAndroid;
  component.appIdIOS = appIdIOS;
  component.appID = appID;
}

}  // namespace TVKit::Ads
