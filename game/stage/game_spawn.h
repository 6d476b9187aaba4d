// What stands in the stage slots: grey placeholders where a slot is free and the placed figures
// elsewhere, all taken from the pool as children of this object. Lays the stage out on every
// theme change, finds the free slot nearest a dragged icon or for the automatic button, spawns,
// removes and adds slots. Scene singleton; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/event/event_subscriptions.h"
#include "base/pattern/mono_singleton.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/stage/character_data_so.h"

class GameSpawn : public engine::Cloneable<GameSpawn, MonoSingleton<GameSpawn>> {
 public:
  using SceneObject = engine::SceneObject;

  engine::Camera* GameCamera = nullptr;
  const CharacterDataSO* CharacterData = nullptr;
  // The placeholder template, with its "Normal" and "Horror" looks.
  const SceneObject* GrayPrefab = nullptr;
  int NumberofCharacter = 0;
  // Every placeholder taken since the last clear-out (pooled ones stay listed, switched off).
  std::vector<SceneObject*> BaseObjects;
  // The figures on the stage, in placement order.
  std::vector<SceneObject*> CreateObjects;
  // Per slot, in slot order, what stands in it.
  std::vector<SceneObject*> RuntimeDataObjects;

  // Makes a removed character's bar button draggable again (set by the game screen).
  std::function<void(const std::string&)> reloadCharacterUIButton;

  [[nodiscard]] const std::vector<CharacterSO>& GetAllCharacter() const;
  [[nodiscard]] const CharacterSO* FindCharacterData(const std::string& id) const;

  // The free placeholder whose figure space (kFigureSize above its feet) holds `target`; else
  // the free one nearest to `target` and strictly closer than 1.3; or none.
  [[nodiscard]] SceneObject* CheckingNearPositionInPool(engine::Vec2 target) const;
  // A free placeholder for the automatic button (in battle, on the weaker side), or none.
  [[nodiscard]] SceneObject* GetOncePositionInPool() const;
  // The first shown placeholder, or none.
  [[nodiscard]] SceneObject* IsReadyBaseObject() const;

  void SpawnCharacterIntoPosition(const std::string& id, SceneObject* target);
  void RemoveCharacter(SceneObject* figure);
  void RemoveAllCharacter();
  // Adds a slot; GameManager's slot count has already been raised.
  void CreateNewPositionCharacter();
  void CreateBaseCharacter(engine::Vec3 position);
  // "Character", "CharacterUICanvas", "Show": every figure shows its control panel.
  void CharacterMessage(const std::vector<std::string>& args);

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTheme(const std::string& theme);
  void PlaceholderOpening(SceneObject& placeholder);
  void PlaceholderClosing(SceneObject* placeholder, SceneObject* figure);
  [[nodiscard]] static bool IsFree(const SceneObject* placeholder);
  // Every slot's occupant drawn in front of the rows behind it: its drawing order counts the
  // rows higher up the stage, so a back-row figure's feet never cover a front-row head.
  void StackRows() const;

  EventSubscriptions subs_;
};
