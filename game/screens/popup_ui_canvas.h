// The popup layer: holds the scene's popups and opens one of them by its Popup value while
// closing the others. Owned by the screen manager (CanvasSystem); main thread only.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "game/screens/popup_canvas.h"

class PopupUICanvas : public engine::Cloneable<PopupUICanvas> {
 public:
  std::vector<::PopupCanvas*> PopupCanvas;

  // Opens the popup carrying `popup` and closes every other; None closes them all.
  void ShowPopup(::Popup popup);
  // True while any popup's object is active, one still playing its hide animation included.
  [[nodiscard]] bool IsCanvas() const;
  // The popup carrying `popup`, or none.
  [[nodiscard]] ::PopupCanvas* Find(::Popup popup) const;

  void OnCloned(const engine::CloneMap& map) override;
};
