// The completion popup shown when a battle ends: it names the side that won and the score (the
// figures on each side), and offers the home screen or the same theme again on an empty stage.
// Both go behind the loading overlay, and the change itself runs through the main-thread
// queue. Closed any other way (Escape), it replays: the battle never stays over on a paused
// stage. A popup component of the popup layer; main thread only.
#pragma once

#include <string>

#include "game/screens/popup_canvas.h"

namespace engine {
class Text;
}

class CompleteUICanvas : public engine::Cloneable<CompleteUICanvas, PopupCanvas> {
 public:
  // The left half of the stage plays for blue (the score bar's fill), the right for red.
  static constexpr const char* kLeftSide = "Blue";
  static constexpr const char* kRightSide = "Red";

  engine::Text* winner = nullptr;  // "Blue side wins!"
  engine::Text* score = nullptr;   // "Blue 3 - 1 Red"

  void BtnHome();
  void BtnReplay();
  void OnCloned(const engine::CloneMap& map) override;

  // The words for a battle that ended with the bar's fill at `fill` (1: the left side won)
  // and `left` and `right` figures on the two sides.
  [[nodiscard]] static std::string WinnerText(float fill);
  [[nodiscard]] static std::string ScoreText(int left, int right);

 protected:
  void onShow() override;
  void onHide() override;

 private:
  bool choiceMade_ = false;
};
