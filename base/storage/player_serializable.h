// The player record: installation id, coins, language, timed character unlocks, daily
// check-in progress, the rewarded-ad bonus count and the modes started. Held by
// RuntimeStorageData for the whole run, changed in place by the screens; main thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "base/storage/character_unlock_data.h"

struct PlayerSerializable {
  // Id starts as the device's unique identifier (empty without a running engine).
  PlayerSerializable();

  std::string Id;
  int Gold = 0;
  std::string Language = "English";
  std::vector<CharacterUnlockData> CharacterUnlocks;
  int DayCheckIn = 0;
  int NumberOfCheckIn = 0;
  int NumberOfAd = 0;
  std::vector<std::string> Modes;

  // The first entry with exactly this id, or nullptr. The pointer lives until the list
  // changes.
  [[nodiscard]] CharacterUnlockData* GetCharacterUnlockData(std::string_view id);
  [[nodiscard]] const CharacterUnlockData* GetCharacterUnlockData(std::string_view id) const;

  // Stamps the entry for `id` with the device's local time now, adding it when missing.
  void AddCharacterUnlockData(std::string_view id);
};

// Keys in field order; the file format depends on it.
void to_json(nlohmann::ordered_json& j, const PlayerSerializable& player);
// Missing keys keep their values, unknown keys are ignored, a wrong type throws
// JsonFieldError naming the field.
void from_json(const nlohmann::ordered_json& j, PlayerSerializable& player);
