/*
 * Measures a label, places it in its node's rectangle and emits it as one textured quad. Populate
 * rasterises at the label's current size in screen pixels, then divides the picture's size by the
 * same pixels-per-unit factor to get back to canvas units. PreferredSize and TextRect stay in
 * canvas units throughout and never rasterise.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Text::PixelsPerUnit() const {
  const Canvas* canvas = GetCanvas();
  if (!canvas) return 1.0f;
  // The scale is measured rather than stored: one unit along the node's own y axis is projected to
  // the screen and its length taken, which takes in both the node's and the canvas's scale.
  const Mat4 w = Object().WorldMatrix();
  const Vec2 a = canvas->WorldToScreen(w.MultiplyPoint({0, 0, 0}));
  const Vec2 b = canvas->WorldToScreen(w.MultiplyPoint({0, 1, 0}));
  const float ppu = (b - a).Length();
  // Populate divides by this, so a node scaled down to nothing falls back to 1.
  return ppu > 1e-4f ? ppu : 1.0f;
}

Vec2 Text::PreferredSize() const {
  auto* fonts = GetEngine().GetService<FontLibrary>();
  if (!fonts) return {};
  const int px = std::max(1, static_cast<int>(std::lround(fontSize)));
  const int wrap = wordWrap ? static_cast<int>(GetRectTransform().Size().x) : 0;
  return fonts->Measure(text, font, px, wrap);
}

Rect Text::TextRect() const {
  const Rect r = GetRectTransform().GetRect();
  const Vec2 size = PreferredSize();
  // TextAnchor lists three columns per row, top row first, so its order matters here and in
  // Populate: LowerCenter is 7, giving column 7 % 3 = 1 and row 7 / 3 = 2.
  const int a = static_cast<int>(alignment);
  const int column = a % 3;
  const int row = a / 3;
  const float x = column == 0   ? r.x
                  : column == 1 ? r.x + (r.width - size.x) / 2
                                : r.xMax() - size.x;
  // The y axis points up, so the top row starts from yMax less the height.
  const float y = row == 0 ? r.yMax() - size.y : row == 1 ? r.y + (r.height - size.y) / 2 : r.y;
  return {x, y, size.x, size.y};
}

void Text::Populate(DrawList& out) const {
  if (text.empty()) return;
  auto* fonts = GetEngine().GetService<FontLibrary>();
  if (!fonts) return;
  const Color c = DrawColor();
  if (c.a <= 0) return;
  const float ppu = PixelsPerUnit();
  // With a font size of 36 and 2 pixels per unit this asks for 72 pixels; a picture 300 pixels
  // wide then covers 150 units.
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
  const int wrap = wordWrap ? static_cast<int>(GetRectTransform().Size().x * ppu) : 0;
  const int column = static_cast<int>(alignment) % 3;
  auto texture = fonts->Rasterize(text, font, px, wrap, column, keepRasterised);
  if (!texture) return;
  // The picture is drawn at its own pixel size, placed by the alignment in the rectangle.
  const Rect r = GetRectTransform().GetRect();
  const float w = static_cast<float>(texture->Width()) / ppu;
  const float h = static_cast<float>(texture->Height()) / ppu;
  const int row = static_cast<int>(alignment) / 3;
  const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
  const float y = row == 0 ? r.yMax() - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
  const Mat4 world = Object().WorldMatrix();
  const std::array<Vec3, 4> corners = {
      world.MultiplyPoint({x, y, 0}), world.MultiplyPoint({x + w, y, 0}),
      world.MultiplyPoint({x + w, y + h, 0}), world.MultiplyPoint({x, y + h, 0})};
  // The corners run from the lower left, counter-clockwise, and v is 1 along the bottom edge,
  // opposite to the node's y.
  const std::array<Vec2, 4> uvs = {{{0, 1}, {1, 1}, {1, 0}, {0, 0}}};
  out.AddQuad(texture, corners, uvs, c);
}

}  // namespace engine
