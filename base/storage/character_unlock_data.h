// One character unlocked for a while by an advertisement or the daily reward: its id and the
// local time of the unlock, written in the device culture's general date/time pattern.
// An entry of the player record; main thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

struct CharacterUnlockData {
  std::string Id;
  std::string Time;
};

// Keys "Id", "Time" in that order.
void to_json(nlohmann::ordered_json& j, const CharacterUnlockData& data);
// Missing keys keep their values; a wrong type throws JsonFieldError naming the field.
void from_json(const nlohmann::ordered_json& j, CharacterUnlockData& data);
