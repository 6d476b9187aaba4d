// The completion popup shown when a battle ends: back to the home screen, or the same theme
// again on an empty stage. Both go behind the loading overlay, and the change itself runs
// through the main-thread queue. A popup component of the popup layer; main thread only.
#pragma once

#include "game/screens/popup_canvas.h"

class CompleteUICanvas : public engine::Cloneable<CompleteUICanvas, PopupCanvas> {
 public:
  void BtnHome();
  void BtnReplay();
};
