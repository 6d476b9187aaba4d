/*
 * Keeps three things in step, the stored sound record, the toggles' indicators and the audio
 * managers: Start pushes the record out to the other two, and each button flips one flag in the
 * record first and then passes the new value on.
 */
#include "game/screens/setting_ui_canvas.h"

#include "base/audio/music_manager.h"
#include "base/audio/sound_manager.h"
#include "base/storage/runtime_storage_data.h"
#include "engine/core/scene_object.h"
#include "game/screens/screen_lookup.h"

// Switches only the first child that bears the toggle's name; a null toggle or one without such a
// child is left as it is.
void SettingUICanvas::SetIndicator(engine::SceneObject* toggle, bool on) {
  if (!toggle) return;
  for (engine::SceneObject* child : toggle->Children())
    if (child->Name() == toggle->Name()) {
      child->SetActive(on);
      return;
    }
}

void SettingUICanvas::Start() {
  SoundSerializable* record = RuntimeStorageData::Sound.get();
  if (!record) return;
  SetIndicator(Music, record->isMusic);
  SetIndicator(Sound, record->isSound);
  SetIndicator(Vibration, record->isVibrate);
  if (auto* music = Existing<MusicManager>()) music->Turn(record->isMusic);
  if (auto* sound = Existing<SoundManager>()) sound->Turn(record->isSound);
}

void SettingUICanvas::BtnMusic() {
  SoundSerializable* record = RuntimeStorageData::Sound.get();
  if (!record) return;
  record->isMusic = !record->isMusic;
  SetIndicator(Music, record->isMusic);
  if (auto* music = Existing<MusicManager>()) music->Turn(record->isMusic);
}

void SettingUICanvas::BtnSound() {
  SoundSerializable* record = RuntimeStorageData::Sound.get();
  if (!record) return;
  record->isSound = !record->isSound;
  SetIndicator(Sound, record->isSound);
  if (auto* sound = Existing<SoundManager>()) sound->Turn(record->isSound);
}

// Vibration has no manager to turn, so the flag in the record is the whole effect besides the
// indicator.
void SettingUICanvas::BtnVibration() {
  SoundSerializable* record = RuntimeStorageData::Sound.get();
  if (!record) return;
  record->isVibrate = !record->isVibrate;
  SetIndicator(Vibration, record->isVibrate);
}

// The copied pointers still name the source's toggles; without the remap a clone's buttons would
// switch the indicators of the original.
void SettingUICanvas::OnCloned(const engine::CloneMap& map) {
  PopupCanvas::OnCloned(map);
  Music = map.Map(Music);
  Sound = map.Map(Sound);
  Vibration = map.Map(Vibration);
}
