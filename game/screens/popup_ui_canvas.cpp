/*
 * Passes one request to each popup in list order: the match is opened, the others are closed and
 * null entries are skipped. A popup ignores a request for the state it is already in.
 */
#include "game/screens/popup_ui_canvas.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

void PopupUICanvas::ShowPopup(::Popup popup) {
  engine::Log::Info("[PopupUICanvas] show {}", PopupName(popup));
  for (::PopupCanvas* canvas : PopupCanvas) {
    if (!canvas) continue;
    if (canvas->popup == popup)
      canvas->Show(popup);
    else
      canvas->Hide();
  }
}

bool PopupUICanvas::IsCanvas() const {
  // Asks the object, not IsActive, which turns false as soon as a hide begins.
  return std::ranges::any_of(PopupCanvas, [](const ::PopupCanvas* canvas) {
    return canvas && canvas->Object().ActiveInHierarchy();
  });
}

::PopupCanvas* PopupUICanvas::Find(::Popup popup) const {
  for (::PopupCanvas* canvas : PopupCanvas)
    if (canvas && canvas->popup == popup) return canvas;
  return nullptr;
}

void PopupUICanvas::OnCloned(const engine::CloneMap& map) {
  for (auto*& canvas : PopupCanvas) canvas = map.Map(canvas);
}
