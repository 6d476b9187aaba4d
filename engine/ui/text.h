// A UI text label: UTF-8 text drawn with the font library into its node's rectangle, aligned
// by `alignment`, tinted by `color`. The glyphs are rasterised at the screen size the label
// currently has, so they stay sharp at any canvas scale. Main thread.
#pragma once

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Cloneable<Text, Graphic> {
 public:
  std::string text;
  float fontSize = 36;  // canvas units (pixels at scale 1)
  std::string font;     // path of a TrueType face; empty = the default face
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wordWrap = false;  // wrap at the node's width
  // Kept between runs once rasterised (the font library's kept folder): for the lettering of
  // the first screen, whose rasterising the player would otherwise wait for at every launch.
  bool keepRasterised = false;

  // Size the text takes in canvas units.
  [[nodiscard]] Vec2 PreferredSize() const;
  // Where the text's picture lands inside the node's rectangle, in the node's own space.
  [[nodiscard]] Rect TextRect() const;
  void Populate(DrawList& out) const override;

 private:
  // Screen pixels per canvas unit at the node's current place.
  [[nodiscard]] float PixelsPerUnit() const;
};

}  // namespace engine
