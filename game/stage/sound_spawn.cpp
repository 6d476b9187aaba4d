/*
 * Builds the loop players in a coroutine and later finds them by object name among this object's
 * children; there is no separate table. CreateSound starts Build, which calls CreatePlayer for the
 * themes of the current game mode, then restarts the players together and sets the ready flag. The
 * child list is the shared state, so a player's name must stay equal to its key.
 */
#include "game/stage/sound_spawn.h"

#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "game/session/game_manager.h"
#include "game/stage/pool_by_id.h"

namespace {

// The themes whose players a session needs: a default theme alone (Battle_Single plays the
// Battle loops), the custom theme both sides of its split stage.
std::vector<GameStyle> ThemesToBuild(const GameManager& game) {
  if (game.IsGameDefault())
    return {game.Style == GameStyle::Battle_Single ? GameStyle::Battle : game.Style};
  if (game.IsGameCustom()) return {GameStyle::Normal, GameStyle::Battle};
  return {};
}

}  // namespace

std::string SoundSpawn::Key(std::string_view id, GameStyle theme) {
  std::string key(id);
  key += '_';
  key += GameStyleName(theme);
  return key;
}

void SoundSpawn::CreateSound() {
  isCreateSound = false;
  // Stops a build still under way, so an older one cannot set the ready flag while the new one is
  // working.
  StopCoroutine(build_);
  build_ = StartCoroutine(Build());
}

engine::Task SoundSpawn::Build() {
  co_await engine::WaitSeconds{0.5};
  if (CharacterData) {
    for (const CharacterSO& entry : CharacterData->Characters) {
      if (!entry.AudioClipNormal.IsSet()) {
        engine::Log::Error("[SoundSpawn] Audio Missing {}", entry.ID);
        continue;
      }
      // Looked up again for each entry because the build spans many frames, in which the manager
      // or its style can change.
      GameManager* game = GameManager::Get();
      const std::vector<GameStyle> themes = game ? ThemesToBuild(*game) : std::vector<GameStyle>{};
      if (themes.empty()) engine::Log::Info("Game chưa được cài đặt sound");
      for (GameStyle theme : themes) CreatePlayer(entry, theme);
      // One character per frame spreads the cost of loading clips.
      co_await engine::NextFrame{};
    }
  }
  co_await engine::NextFrame{};
  // Players made in different frames started at different times; this restart aligns them before
  // the flag reports ready.
  Reload();
  isCreateSound = true;
}

void SoundSpawn::CreatePlayer(const CharacterSO& entry, GameStyle theme) {
  const std::string key = Key(entry.ID, theme);
  // A rebuild keeps the players that already exist and adds only the missing pairs.
  if (Find(key)) return;
  PoolByID* pool = PoolByID::Get();
  // Here `SoundPrefab` is the template member, while `::SoundPrefab` below is the component class.
  engine::SceneObject* player = pool ? pool->GetPrefab(SoundPrefab, &Object()) : nullptr;
  if (!player) return;
  // The pool names a new copy after the template, and Find would miss it under that name.
  player->SetName(key);
  engine::AudioClipPtr clip;
  const AudioClipRef ref = entry.GetAudioClip(theme);
  if (auto* audio = GetEngine().GetService<engine::AudioSystem>(); audio && ref.IsSet())
    clip = audio->Clips().Get(ref.path);
  if (auto* prefab = player->GetComponent<::SoundPrefab>()) prefab->Create(std::move(clip));
  if (auto* detector = player->GetComponent<engine::BeatDetector>())
    detector->AddListener([this](const engine::BeatReport& report) { CallBackFunction(report); });
}

::SoundPrefab* SoundSpawn::Find(std::string_view key) const {
  for (size_t i = 0; i < Object().ChildCount(); ++i) {
    engine::SceneObject* child = Object().GetChild(i);
    // The first child with this name decides: without the component the result is null and the
    // search ends.
    if (child->Name() == key) return child->GetComponent<::SoundPrefab>();
  }
  return nullptr;
}

void SoundSpawn::Reload() {
  for (size_t i = 0; i < Object().ChildCount(); ++i)
    if (auto* prefab = Object().GetChild(i)->GetComponent<::SoundPrefab>()) prefab->Reload();
}

void SoundSpawn::MuteAll() {
  for (size_t i = 0; i < Object().ChildCount(); ++i) {
    if (auto* prefab = Object().GetChild(i)->GetComponent<::SoundPrefab>()) {
      prefab->SetMute(true);
      prefab->Reload();
    }
  }
}

void SoundSpawn::CallBackFunction(const engine::BeatReport& report) {
  onBeatDetection_.Invoke(report);
}
