/*
 * Converts an unlock entry to and from JSON by key, checking for a JSON object before it reads a
 * field.
 */
#include "base/storage/character_unlock_data.h"

#include "base/json/json_fields.h"

void to_json(nlohmann::ordered_json& j, const CharacterUnlockData& data) {
  j = nlohmann::ordered_json::object();
  j["Id"] = data.Id;
  j["Time"] = data.Time;
}

void from_json(const nlohmann::ordered_json& j, CharacterUnlockData& data) {
  json_fields::RequireObject(j, "character unlock");
  json_fields::Read(j, "Id", data.Id);
  json_fields::Read(j, "Time", data.Time);
}
