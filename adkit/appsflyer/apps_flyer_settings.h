// The attribution settings of an installation: the AppsFlyer developer key and the app ids.
// Read from the environment ($LOOPSTAGE_APPSFLYER_DEV_KEY, $LOOPSTAGE_APPSFLYER_APP_ID_ANDROID,
// $LOOPSTAGE_APPSFLYER_APP_ID_IOS, $LOOPSTAGE_APPSFLYER_APP_ID), else the file
// "appsflyer_settings.json" in the data dir (keys "devKey", "appIdAndroid", "appIdIOS",
// "appID"), else the built-in values. The key is never logged. Called on the main thread.
#pragma once

#include <filesystem>
#include <string>

namespace TVKit::Ads {

class GameAppsFlyer;

struct AppsFlyerSettings {
  static constexpr const char* kFileName = "appsflyer_settings.json";
  // The desktop build's key; a release build sets the app owner's through the settings.
  static constexpr const char* kDefaultDevKey = "LoopstageDesktopDevKey";

  std::string devKey = kDefaultDevKey;
  std::string appIdAndroid;
  std::string appIdIOS;
  std::string appID;

  // A settings file that cannot be read or holds a field that is not a string gives an error
  // naming the file and the field; the other values still apply.
  [[nodiscard]] static AppsFlyerSettings Load(const std::filesystem::path& dataDir);
  // Copies the values onto the component (before it becomes active).
  void ApplyTo(GameAppsFlyer& component) const;
};

}  // namespace TVKit::Ads
