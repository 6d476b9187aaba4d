// The desktop picture of the consent stand-in's form: a component that keeps an overlay
// canvas above everything and, each frame, shows the stand-in's dialog (if any) as a dimmed
// window with the form's title, its message and its buttons; a click on a button answers the
// stand-in.
// Placed on its own scene object by the composition; main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "sdk/consent/consent_types.h"

namespace engine {
class Button;
class Canvas;
class SceneObject;
class Text;
}  // namespace engine

namespace sdk::consent {

class ConsentSdk;

class ConsentDialogView : public engine::Cloneable<ConsentDialogView> {
 public:
  // Above the game and the test ads: a form is answered before anything else.
  static constexpr int kSortingOrder = 32100;
  static constexpr size_t kMaxButtons = 4;

  // The stand-in to mirror; the running engine's when null.
  ConsentSdk* consent = nullptr;

  // The words on a button for that choice.
  [[nodiscard]] static const char* ButtonText(UserChoice choice);

  [[nodiscard]] engine::Canvas* GetCanvas() const { return canvas_; }
  [[nodiscard]] bool Shown() const;
  [[nodiscard]] const std::string& Title() const;
  [[nodiscard]] const std::string& Message() const;
  // The index-th button of the dialog, left to right, and the choice it answers.
  [[nodiscard]] engine::Button* DialogButton(size_t index) const { return buttons_.at(index); }
  [[nodiscard]] UserChoice ButtonChoice(size_t index) const { return choices_.at(index); }
  [[nodiscard]] size_t ButtonCount() const { return buttonCount_; }

  // Mirrors the stand-in now (Update does it every frame).
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }

 private:
  void Press(size_t index);

  engine::Canvas* canvas_ = nullptr;
  engine::SceneObject* root_ = nullptr;
  engine::Text* title_ = nullptr;
  engine::Text* message_ = nullptr;
  std::array<engine::Button*, kMaxButtons> buttons_{};
  std::array<engine::Text*, kMaxButtons> labels_{};
  std::array<UserChoice, kMaxButtons> choices_{};
  size_t buttonCount_ = 0;
};

}  // namespace sdk::consent
