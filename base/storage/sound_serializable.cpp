/*
 * Converts the sound record to and from JSON by key. ordered_json keeps keys in insertion order,
 * so moving a line in to_json changes the file.
 */
#include "base/storage/sound_serializable.h"

#include "base/json/json_fields.h"

void to_json(nlohmann::ordered_json& j, const SoundSerializable& sound) {
  j = nlohmann::ordered_json::object();
  j["isSound"] = sound.isSound;
  // The volumes pass through FloatForJson before they are stored; the switches are written
  // directly.
  j["volumeSound"] = json_fields::FloatForJson(sound.volumeSound);
  j["isMusic"] = sound.isMusic;
  j["volumeMusic"] = json_fields::FloatForJson(sound.volumeMusic);
  j["isVibrate"] = sound.isVibrate;
}

void from_json(const nlohmann::ordered_json& j, SoundSerializable& sound) {
  json_fields::RequireObject(j, "sound record");
  json_fields::Read(j, "isSound", sound.isSound);
  json_fields::Read(j, "volumeSound", sound.volumeSound);
  json_fields::Read(j, "isMusic", sound.isMusic);
  json_fields::Read(j, "volumeMusic", sound.volumeMusic);
  json_fields::Read(j, "isVibrate", sound.isVibrate);
}
