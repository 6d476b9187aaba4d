// The game screen: the scrolling bar of character items, the drag from the bar onto a free
// stage slot (probe at the icon's position shifted by (-30, +1), the nearest free slot
// highlighted), the home, auto, reset, unlock-all and add-slot buttons, and in the battle
// theme the score bar whose marker drifts towards the weaker side and ends the battle at
// either end. Only one drag is followed at a time. A component on the game screen; it listens
// to the drag and theme events while its screen is active. Main thread only.
#pragma once
#include <map>
#include <memory>
#include <random>
#include <string>

#include "base/event/event_subscriptions.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/screen_ads.h"

class CharacterUIHandle;

class GameUICanvas : public engine::Cloneable<GameUICanvas> {
 public:
  // UI world space is the stage's shifted by this much.
  static constexpr engine::Vec2 kStageOffset{-30, 1};
  static constexpr int kAutoMisses = 15;

  engine::SceneObject* Content = nullptr;
  const engine::SceneObject* CharacterUIPrefab = nullptr;
  engine::SceneObject* BtnUnlockTransform = nullptr;
  engine::SceneObject* BtnAddTransform = nullptr;
  float SpaceTimeButton = 0.6f;
  engine::RectTransform* Mode3ScoreObject = nullptr;
  engine::Image* Mode3ScoreImage = nullptr;
  float offScaleSpeed = 0.2f;
  engine::RectTransform* Mode3TargetPosition = nullptr;
  ScreenAds* ads = nullptr;

  void CreateGame();
  void CreateUIGame();
  void AddSlotInGame();
  void UnlockAllCharacter();
  void ReloadCharacterUIButton(const std::string& name);
  void BtnHome();
  void BtnAuto();
  void BtnReset();
  void BtnUnlock();
  [[nodiscard]] engine::Vec2 Mode3GetTargetPosition() const;
  void Mode3Create();
  void Mode3UIReset();
  void Mode3Update();

  void OnUIDragDown(const std::string& name);
  void OnUIDrag(const std::string& name);
  void OnUIDragUp(const std::string& name);
  void OnUITheme(const std::string& theme);
  // Ends a drag from the bar without a drop: the icon goes straight back to its item.
  void CancelDrag();

  // The icon picture at `path`, loaded once per screen.
  [[nodiscard]] std::shared_ptr<engine::Sprite> IconSprite(const std::string& path);
  // The stage point under a UI world position.
  [[nodiscard]] static engine::Vec2 StageProbe(engine::Vec3 uiWorld);

  [[nodiscard]] engine::SceneObject* DraggedIcon() const { return targetMsg_; }
  [[nodiscard]] engine::SceneObject* HighlightedSlot() const { return lastTargetObjectFromDrag_; }

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  [[nodiscard]] engine::SceneObject* FindItem(const std::string& name) const;
  [[nodiscard]] bool WithinAutoSpace() const;
  [[nodiscard]] int RandomIndex(int count);
  void ClearDrag();
  static void Highlight(engine::SceneObject* slot, bool on);

  float lastClickAutoTime_ = 0;
  engine::SceneObject* targetMsg_ = nullptr;
  engine::SceneObject* contentParent_ = nullptr;
  engine::SceneObject* lastTargetObjectFromDrag_ = nullptr;
  float parentWidth_ = 0;
  std::map<std::string, std::shared_ptr<engine::Sprite>> icons_;
  std::minstd_rand random_{20261222u};
  EventSubscriptions subs_;
};
