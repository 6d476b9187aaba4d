// The screen the game draws on: its size in design pixels, its density and the safe area (the
// part not covered by notches or system bars). The back-ends keep it current; with the
// window back-end the design size stays 1920x1080 and the window letterboxes it.
// Main thread.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/rect.h"

namespace engine {

class Screen final : public EngineService {
 public:
  static constexpr int kDesignWidth = 1920;
  static constexpr int kDesignHeight = 1080;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] float Dpi() const { return dpi_; }
  // Pixels, origin bottom left. The whole screen unless a platform reports insets.
  [[nodiscard]] Rect SafeArea() const;

  void SetSize(int width, int height);
  void SetDpi(float dpi) { dpi_ = dpi; }
  void SetSafeArea(Rect area) {
    safeArea_ = area;
    hasSafeArea_ = true;
  }

  // The screen of `engine`, or the design screen when the engine has none.
  [[nodiscard]] static const Screen& Of(const Engine* engine);

 private:
  int width_ = kDesignWidth;
  int height_ = kDesignHeight;
  float dpi_ = 96;
  Rect safeArea_;
  bool hasSafeArea_ = false;
};

}  // namespace engine
