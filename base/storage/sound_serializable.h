// The sound settings record: effect and music switches and volumes, and vibration. Held by
// RuntimeStorageData for the whole run and written to its save file; main thread.
#pragma once

#include <nlohmann/json.hpp>

struct SoundSerializable {
  bool isSound = true;
  float volumeSound = 1.0f;
  bool isMusic = true;
  float volumeMusic = 1.0f;
  bool isVibrate = true;

  bool operator==(const SoundSerializable&) const = default;
};

// Keys in field order; the file format depends on it.
void to_json(nlohmann::ordered_json& j, const SoundSerializable& sound);
// Missing keys keep their values, unknown keys are ignored, a wrong type throws
// JsonFieldError naming the field.
void from_json(const nlohmann::ordered_json& j, SoundSerializable& sound);
