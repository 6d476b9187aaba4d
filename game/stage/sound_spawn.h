// Builds and owns the loop players: one per (character, theme) pair, named by its loop key
// "{identifier}_{theme}", all started muted and restarted together in one frame so every loop
// runs sample-locked from a common beginning. Gathers the beat reports of every player into one
// event for the stage effects. Scene singleton; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "base/event/delegate.h"
#include "base/event/multicast.h"
#include "base/pattern/mono_singleton.h"
#include "engine/audio/beat_detector.h"
#include "game/content/game_style.h"
#include "game/stage/character_data_so.h"
#include "game/stage/sound_prefab.h"

using BeatDetection = Delegate<const engine::BeatReport&>;

class SoundSpawn : public engine::Cloneable<SoundSpawn, MonoSingleton<SoundSpawn>> {
 public:
  SoundSpawn() = default;
  SoundSpawn(const SoundSpawn& other)
      : Cloneable<SoundSpawn, MonoSingleton<SoundSpawn>>(other),
        SoundPrefab(other.SoundPrefab),
        CharacterData(other.CharacterData) {}

  bool isCreateSound = false;
  // The player template: an audio source, a SoundPrefab and a beat detector.
  const engine::SceneObject* SoundPrefab = nullptr;
  // The catalog whose entries get players.
  const CharacterDataSO* CharacterData = nullptr;

  // The loop key of a character in a theme.
  [[nodiscard]] static std::string Key(std::string_view id, GameStyle theme);

  // Starts the build for GameManager's theme; IsReady() is false until it ends.
  void CreateSound();
  [[nodiscard]] bool IsReady() const { return isCreateSound; }
  // The player named `key`, or none.
  [[nodiscard]] ::SoundPrefab* Find(std::string_view key) const;
  // Every player, in child order, restarts from its beginning (all in this frame).
  void Reload();
  // Every player, in child order: muted, then restarted.
  void MuteAll();
  // Every player's beat detector reports here; passed on to the subscribers at once.
  void CallBackFunction(const engine::BeatReport& report);
  void Subscribe(const BeatDetection& handler) { onBeatDetection_.Subscribe(handler); }
  void Unsubscribe(const BeatDetection& handler) { onBeatDetection_.Unsubscribe(handler); }

 private:
  engine::Task Build();
  void CreatePlayer(const CharacterSO& entry, GameStyle theme);

  Multicast<BeatDetection> onBeatDetection_;
  engine::TaskHandle build_;
};
