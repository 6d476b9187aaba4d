/*
 * Forwards the start of a drag to the item's ad unlock while it is locked.
 */
#include "game/screens/lock_badge.h"

#include "game/screens/character_ui_handle.h"

void LockBadge::OnBeginDrag(const engine::PointerEventData& /*data*/) {
  if (handle && handle->IsLocked()) handle->BtnUnlockWithAds();
}
