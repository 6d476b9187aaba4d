/*
 * Answers the screen's size and safe area: without reported insets the area is the whole screen,
 * and sizes below 1 become 1, so both stay positive.
 */
#include "engine/ui/screen.h"

namespace engine {

Rect Screen::SafeArea() const {
  if (hasSafeArea_) return safeArea_;
  return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void Screen::SetSize(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

const Screen& Screen::Of(const Engine* engine) {
  static const Screen kDesign;  // immutable: the design screen
  if (engine)
    if (const Screen* s = engine->GetService<Screen>()) return *s;
  return kDesign;
}

}  // namespace engine
