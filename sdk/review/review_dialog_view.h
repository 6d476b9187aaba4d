// The desktop picture of the in-app review stand-in's "rate us" dialog: a component that keeps
// an overlay canvas above the game and, each frame, shows the stand-in's dialog (if any) as a
// dimmed window with the title, the message, a row of five stars and "Not now"; a tap on a
// star or on "Not now" answers the stand-in. Placed on its own scene object by the
// composition; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "sdk/review/review_types.h"

namespace engine {
class Button;
class Canvas;
class SceneObject;
class Text;
}  // namespace engine

namespace sdk::review {

class InAppReview;

class ReviewDialogView : public engine::Cloneable<ReviewDialogView> {
 public:
  // Above the game and the test ads, below the consent form (which is answered first).
  static constexpr int kSortingOrder = 32050;
  static constexpr size_t kButtonCount = 6;  // "Not now" and the five stars

  static constexpr engine::Color kBackdropColor{0, 0, 0, 0.6f};
  static constexpr engine::Color kWindowColor{0.97f, 0.97f, 0.97f, 1};
  static constexpr engine::Color kStarColor{1.0f, 0.76f, 0.03f, 1};
  static constexpr engine::Color kStarBackColor{0.9f, 0.9f, 0.9f, 1};
  static constexpr engine::Color kNotNowColor{0.16f, 0.4f, 0.85f, 1};

  // The stand-in to mirror; the running engine's when null.
  InAppReview* review = nullptr;

  // The words on that button: a star for each star, "Not now".
  [[nodiscard]] static const char* ButtonText(ReviewDialogButton button);

  [[nodiscard]] engine::Canvas* GetCanvas() const { return canvas_; }
  [[nodiscard]] bool Shown() const;
  [[nodiscard]] const std::string& Title() const;
  [[nodiscard]] const std::string& Message() const;
  // The button drawn for that answer (hidden while the dialog does not offer it).
  [[nodiscard]] engine::Button* DialogButton(ReviewDialogButton button) const;
  [[nodiscard]] bool Offered(ReviewDialogButton button) const;

  // Mirrors the stand-in now (Update does it every frame).
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }

 private:
  void Press(ReviewDialogButton button);

  engine::Canvas* canvas_ = nullptr;
  engine::SceneObject* root_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* message_ = nullptr;
  std::array<engine::Button*, kButtonCount> buttons_{};
  std::array<bool, kButtonCount> offered_{};
};

}  // namespace sdk::review
