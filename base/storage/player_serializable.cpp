/*
 * Builds the player record, looks up and stamps its timed unlocks, and converts it to and from
 * JSON. A new record starts with the device identifier, and from_json then overwrites the fields
 * found in the file. AddCharacterUnlockData relies on GetCharacterUnlockData to keep one entry per
 * id.
 */
#include "base/storage/player_serializable.h"

#include <algorithm>

#include "base/json/json_fields.h"
#include "base/storage/storage_platform.h"
#include "base/storage/unlock_time.h"

// An Id in the loaded JSON replaces this one, so a record saved under another identifier keeps its
// own.
PlayerSerializable::PlayerSerializable() : Id(StoragePlatform::DeviceUniqueIdentifier()) {}

CharacterUnlockData* PlayerSerializable::GetCharacterUnlockData(std::string_view id) {
  auto it = std::ranges::find(CharacterUnlocks, id, &CharacterUnlockData::Id);
  // &*it turns the iterator into a plain pointer into the vector, which a later push_back may
  // invalidate.
  return it == CharacterUnlocks.end() ? nullptr : &*it;
}

const CharacterUnlockData* PlayerSerializable::GetCharacterUnlockData(std::string_view id) const {
  auto it = std::ranges::find(CharacterUnlocks, id, &CharacterUnlockData::Id);
  return it == CharacterUnlocks.end() ? nullptr : &*it;
}

void PlayerSerializable::AddCharacterUnlockData(std::string_view id) {
  std::string now = UnlockTime::NowText();
  // A repeated unlock moves the time of the existing entry instead of adding a second one, which
  // the first-match lookup would never return.
  if (CharacterUnlockData* existing = GetCharacterUnlockData(id)) {
    existing->Time = std::move(now);
    return;
  }
  CharacterUnlocks.push_back(CharacterUnlockData{std::string(id), std::move(now)});
}

void to_json(nlohmann::ordered_json& j, const PlayerSerializable& player) {
  j = nlohmann::ordered_json::object();
  j["Id"] = player.Id;
  j["Gold"] = player.Gold;
  j["Language"] = player.Language;
  // Each element goes through CharacterUnlockData's own to_json, so the nested key order is set
  // there.
  j["CharacterUnlocks"] = player.CharacterUnlocks;
  j["DayCheckIn"] = player.DayCheckIn;
  j["NumberOfCheckIn"] = player.NumberOfCheckIn;
  j["NumberOfAd"] = player.NumberOfAd;
  j["Modes"] = player.Modes;
}

void from_json(const nlohmann::ordered_json& j, PlayerSerializable& player) {
  json_fields::RequireObject(j, "player record");
  json_fields::Read(j, "Id", player.Id);
  json_fields::Read(j, "Gold", player.Gold);
  json_fields::Read(j, "Language", player.Language);
  json_fields::Read(j, "CharacterUnlocks", player.CharacterUnlocks);
  json_fields::Read(j, "DayCheckIn", player.DayCheckIn);
  json_fields::Read(j, "NumberOfCheckIn", player.NumberOfCheckIn);
  json_fields::Read(j, "NumberOfAd", player.NumberOfAd);
  json_fields::Read(j, "Modes", player.Modes);
}
