// A placed figure: picks the look of the current theme (in battle by its side of the stage),
// binds its loop by key, runs its control panel, tells a single tap (panels) from a double tap
// (remove), and applies the mute and solo rules that every switched-on figure evaluates in the
// same bus raise. Taken from the pool by the stage and set up with CreateCharacter; hears the
// bus only while switched on. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "base/event/event_subscriptions.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/raycast_hit.h"
#include "game/content/game_style.h"
#include "game/stage/sound_prefab.h"

class CharacterCanvasHandle;

class Character : public engine::Cloneable<Character> {
 public:
  Character() = default;
  // A copy keeps the template's settings and starts unbound, with no tap pending.
  Character(const Character& other)
      : Cloneable<Character>(other),
        _activeColor(other._activeColor),
        _inactiveColor(other._inactiveColor),
        touchThreshold(other.touchThreshold) {}

  SoundPrefab* _soundPrefab = nullptr;
  engine::Color _activeColor = engine::Color::White();
  engine::Color _inactiveColor{0.35f, 0.35f, 0.35f, 1};
  int touchNumber = 0;
  float touchTime = 0;
  float touchThreshold = 0.2f;
  bool touchDisable = false;

  void CreateCharacter(engine::Camera* gameCamera);
  [[nodiscard]] SoundPrefab* GetSoundData() const { return _soundPrefab; }
  // Default themes only: the panel shows for another 5 seconds.
  void ShowCharacterCanvas();
  void BtnSound();
  void BtnHeadphone();
  void BtnRemove();

  [[nodiscard]] CharacterCanvasHandle* CanvasHandle() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTouchBegan(const engine::RaycastHit& hit);
  void OnCharacterUISetup(const std::string& msg, engine::SceneObject* target);
  engine::Task SingleTapLater();
  void ShowLook(engine::SceneObject& look, GameStyle theme);
  [[nodiscard]] float StagePan() const;
  void BindLoop(GameStyle theme);
  // key "Mute" or "Headphone", word "Play" or "Stop".
  void ShowIndicator(std::string_view key, std::string_view word);
  void TintShownLooks();
  [[nodiscard]] bool LoopMuted() const;
  // Sets the loop's solo flag now, dropping a flip still pending from a press.
  void SetSoloFlag(bool solo);
  // This figure's loop is the one heard alone (its solo shows as on).
  [[nodiscard]] bool IsSoloing() const;

  EventSubscriptions subs_;
  engine::TaskHandle singleTap_;
};
