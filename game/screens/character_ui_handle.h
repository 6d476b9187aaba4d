// One item of the game screen's character bar: the character's icon for the current theme, and
// a lock badge while the character is paid with ads and has no unlock younger than 12 hours.
// The badge covers the item and takes its touches, so a locked item never starts a drag of its
// character; its button (or a drag begun on it) unlocks the character after one watched ad. The
// item is named after the character, with "_ads" appended while locked. A component on the item's
// root; main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/image.h"
#include "game/stage/character_so.h"

class CharacterUIHandle : public engine::Cloneable<CharacterUIHandle> {
 public:
  static constexpr const char* kLockedSuffix = "_ads";

  engine::Image* icon = nullptr;          // the draggable icon ("Icon")
  engine::SceneObject* locked = nullptr;  // the lock badge

  void Create(const CharacterSO& data);
  // The icon back at its item and shown.
  void Reload();
  void OnLocked(bool active);
  void Unlock();
  // The badge's button: one ad, then this character is free for 12 hours.
  void BtnUnlockWithAds();

  [[nodiscard]] bool IsLocked() const;

  void OnCloned(const engine::CloneMap& map) override;
};
