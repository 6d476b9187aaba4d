/*
 * Stores booleans as ints through the Preferences service, which is fetched anew on each call and
 * may be absent.
 */
#include "base/prefs/player_prefs_override.h"

#include "base/storage/storage_platform.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

void PlayerPrefsOverride::SetBool(std::string_view key, bool value) {
  engine::Preferences* prefs = StoragePlatform::Preferences();
  if (!prefs) {
    engine::Log::Warning("[PlayerPrefsOverride] No preferences; \"{}\" not stored", key);
    return;
  }
  prefs->SetInt(key, value ? 1 : 0);
}

bool PlayerPrefsOverride::GetBool(std::string_view key, bool defaultValue) {
  const engine::Preferences* prefs = StoragePlatform::Preferences();
  if (!prefs) {
    engine::Log::Warning("[PlayerPrefsOverride] No preferences; \"{}\" reads as its default", key);
    return defaultValue;
  }
  // The default is turned into 1 or 0 as well, so stored and missing keys pass through the same
  // nonzero test.
  return prefs->GetInt(key, defaultValue ? 1 : 0) != 0;
}
