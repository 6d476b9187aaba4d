#include "game/screens/popup_ui_canvas.h"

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
  for (const ::PopupCanvas* canvas : PopupCanvas)
    if (canvas && canvas->Object().ActiveInHierarchy()) return true;
  return false;
}

::PopupCanvas* PopupUICanvas::Find(::Popup popup) const {
  for (::PopupCanvas* canvas : PopupCanvas)
    if (canvas && canvas->popup == popup) return canvas;
  return nullptr;
}

void PopupUICanvas::OnCloned(const engine::CloneMap& map) {
  for (auto*& canvas : PopupCanvas) canvas = map.Map(canvas);
}
