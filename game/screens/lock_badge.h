// The lock badge over a locked bar item: a drag that starts on it offers the unlock at once,
// as a click on its button does, instead of scrolling the bar under a player who meant to
// pull the character out. A component on the badge; main thread only.
#pragma once
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/pointer_event.h"

class CharacterUIHandle;

class LockBadge : public engine::Cloneable<LockBadge>,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler {
 public:
  CharacterUIHandle* handle = nullptr;

  void OnBeginDrag(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& /*data*/) override {}

  void OnCloned(const engine::CloneMap& map) override { handle = map.Map(handle); }
};
