// A UI image: a sprite (or a plain colour without one) stretched over its node's rectangle,
// optionally keeping the sprite's aspect, optionally filled in part: horizontally,
// vertically, or radially around the centre (a clock-face gauge). Main thread.
#pragma once

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: Left, Right; vertical: Bottom, Top; radial: Bottom, Right, Top, Left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

class Image : public Cloneable<Image, Graphic> {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;  // 0..1
  // Horizontal 0 = left, 1 = right; vertical 0 = bottom, 1 = top; radial 0 = bottom,
  // 1 = right, 2 = top, 3 = left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Sizes the node to the sprite's pixel size.
  void SetNativeSize();
  // The part of the node's rectangle the picture covers (aspect kept when asked).
  [[nodiscard]] Rect DrawnRect() const;
  void Populate(DrawList& out) const override;
};

}  // namespace engine
