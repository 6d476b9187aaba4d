// One pre-built on-screen piece of a stand-in test ad: a coloured panel with a label and an
// optional close button, laid out in window pixels (origin top left, as the stand-ins report
// them) on an overlay canvas. Built once by a view and then only shown, hidden and moved, so
// mirroring the stand-in each frame allocates nothing. Owned by the view that built it; main
// thread.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Button;
class Canvas;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace sdk::adnetwork {

struct OverlayRect;

class TestAdPanel {
 public:
  // Creates the nodes (hidden) under `canvas`; `onClose` runs when the close button is
  // clicked.
  void Build(engine::Canvas& canvas, const std::string& name, std::function<void()> onClose);
  // Shows the panel over `rect` with the close button over `close` (none when empty) in a
  // window `screenHeight` pixels high.
  void Show(const OverlayRect& panel, const OverlayRect& close, int screenHeight);
  void Hide();
  // Changes the label only when it differs, so a steady ad costs no re-layout.
  void SetLabel(const std::string& label);

  [[nodiscard]] bool Shown() const;
  [[nodiscard]] engine::SceneObject* Root() const { return root_; }
  [[nodiscard]] engine::Button* CloseButton() const { return close_; }
  [[nodiscard]] const std::string& Label() const;

  static constexpr engine::Color kPanelColor{0.93f, 0.93f, 0.96f, 1.0f};
  static constexpr engine::Color kCloseColor{0.15f, 0.15f, 0.18f, 1.0f};

 private:
  engine::Canvas* canvas_ = nullptr;
  engine::SceneObject* root_ = nullptr;
  engine::Text* label_ = nullptr;
  engine::Button* close_ = nullptr;
  engine::SceneObject* cross_ = nullptr;
};

}  // namespace sdk::adnetwork
