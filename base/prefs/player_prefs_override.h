// PlayerPrefsOverride: booleans in the platform's key-value preferences, stored as the ints
// 1 and 0 (the game keeps its "Data" flag this way). Static; main thread. Without a
// Preferences service, reads answer the default and writes are dropped, each with a warning.
#pragma once

#include <string_view>

class PlayerPrefsOverride {
 public:
  static void SetBool(std::string_view key, bool value);
  // Nonzero is true; a missing key answers `defaultValue`.
  [[nodiscard]] static bool GetBool(std::string_view key, bool defaultValue = false);
};
