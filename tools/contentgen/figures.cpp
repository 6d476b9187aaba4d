/*
 * Draws cartoon figures with cairo as separate PNG parts and writes the JSON skeleton that joins
 * them. A recipe's silhouette sets sizes and basic shapes, its costume adds colours and ornaments,
 * and its role picks the emblem on the chest. WriteFigureLook measures the figure, draws head,
 * body and limbs on canvases of their own, then places the bones from the same measurements. The
 * insets used for drawing and those used for the pivots must therefore agree, or the joints shift.
 * WriteIcon reuses the head drawing, while WriteSlotLook draws a plain one-piece figure without a
 * recipe.
 */
#include "figures.h"

#include <array>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "synth.h"

namespace contentgen {

namespace {

// Part sizes in canvas pixels, without margins. ProportionsOf fills them by position, so the order
// of the fields matters.
struct Proportions {
  double headW, headH, bodyW, bodyH, armW, armH, legW, legH;
};

Proportions ProportionsOf(const FigureRecipe& recipe) {
  Proportions p{};
  if (recipe.silhouette == "stout") {
    p = {120, 108, 132, 108, 40, 80, 50, 58};
  } else if (recipe.silhouette == "boxy") {
    p = {118, 118, 112, 112, 36, 88, 44, 70};
  } else if (recipe.silhouette == "tall") {
    p = {98, 118, 88, 142, 30, 112, 36, 92};
  } else if (recipe.silhouette == "round") {
    p = {128, 128, 114, 100, 36, 78, 40, 62};
  } else if (recipe.silhouette == "spiky") {
    p = {116, 124, 104, 116, 34, 96, 40, 74};
  } else {
    throw std::runtime_error("unknown silhouette \"" + recipe.silhouette + "\"");
  }
  if (recipe.costume == "toy") p.armH *= 1.45;  // long plush arms
  if (recipe.costume == "spikes") {
    p.bodyW *= 1.12;
    p.headW *= 1.08;
  }
  return p;
}

// Body and limbs get half of this on each side, 18 pixels. Claws hang 12 below the arm and still
// fit; longer pieces would be cut off at the canvas edge.
constexpr double kMargin = 36;  // room around a part for costume pieces
// Space above the head for headwear. The tallest hat, the chef's on a round head, rises about 60
// pixels. The head's pivot counts this space too, so the two change together.
constexpr double kHatRoom = 70;

// Head, body and limbs all take their base colour from here, which keeps the separately drawn
// parts matching. Costumes not named keep the recipe's colour.
Rgb SkinOf(const FigureRecipe& recipe) {
  const Rgb c = recipe.colour;
  if (recipe.costume == "ghoul")
    return Mix(Scale(Desaturate(c, 0.6), 0.7), ParseHex("#6B8F71"), 0.25);
  if (recipe.costume == "horns") return Mix(c, ParseHex("#2D6A4F"), 0.3);
  if (recipe.costume == "spikes") return Mix(c, ParseHex("#5A189A"), 0.35);
  if (recipe.costume == "idol") return Mix(c, {1, 1, 1}, 0.3);
  return c;
}

Rgb Outline(Rgb c) {
  return Scale(c, 0.45);
}

// Leaves a path for the caller to fill and stroke; it paints nothing itself.
void HeadPath(cairo_t* cr, const FigureRecipe& recipe, double x, double y, double w, double h) {
  if (recipe.silhouette == "boxy") {
    RoundedRect(cr, x, y, w, h, 14);
  } else if (recipe.silhouette == "spiky") {
    cairo_move_to(cr, x + w * 0.5, y);
    cairo_line_to(cr, x + w, y + h * 0.45);
    // The control points lie below the box, but the curve passes only part of the way to them: its
    // lowest point is at 0.9 of the height.
    cairo_curve_to(cr, x + w, y + h * 1.05, x, y + h * 1.05, x, y + h * 0.45);
    cairo_close_path(cr);
  } else {
    // A unit circle under a scaled matrix makes the ellipse. Cairo keeps the path across the
    // restore, so the caller's stroke has an even width instead of being stretched with the shape.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
  }
}

// Sizes follow the head's width: at 100 wide, the eyes sit 20 either side of the centre with a
// radius of 9. Armour, toy and chef draw their own kind and return early; the rest share the loop
// at the end.
void Eyes(cairo_t* cr, const FigureRecipe& recipe, double cx, double cy, double w) {
  const double dx = w * 0.2;
  const double r = w * 0.09;
  const Rgb black{0.08, 0.08, 0.1};
  auto pair = [&](auto&& draw) {
    draw(cx - dx, cy);
    draw(cx + dx, cy);
  };
  if (recipe.costume == "armour") {  // visor slit
    RoundedRect(cr, cx - w * 0.36, cy - r * 0.6, w * 0.72, r * 1.2, r * 0.6);
    FillStroke(cr, {0.1, 0.1, 0.12}, {0.05, 0.05, 0.05}, 2);
    SetColor(cr, recipe.accent);
    cairo_rectangle(cr, cx - w * 0.3, cy - 2, w * 0.6, 4);
    cairo_fill(cr);
    return;
  }
  if (recipe.costume == "toy") {  // button eyes
    pair([&](double x, double y) {
      cairo_arc(cr, x, y, r * 1.2, 0, 2 * std::numbers::pi);
      FillStroke(cr, black, {0.3, 0.3, 0.3}, 2);
      SetColor(cr, {0.6, 0.6, 0.6});
      for (double ox : {-0.4, 0.4}) {
        cairo_arc(cr, x + ox * r, y, r * 0.18, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
      }
    });
    return;
  }
  if (recipe.costume == "chef") {  // happy closed eyes
    cairo_set_line_width(cr, 4);
    SetColor(cr, black);
    pair([&](double x, double y) {
      // With y pointing down, 1.1 pi to 1.9 pi is the upper part of the circle, so the lids arch
      // upwards. Stroking inside the lambda keeps the two arcs from being joined by a line.
      cairo_arc(cr, x, y + r * 0.4, r, std::numbers::pi * 1.1, std::numbers::pi * 1.9);
      cairo_stroke(cr);
    });
    return;
  }
  const int count = recipe.costume == "spikes" ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    // Three eyes sit at -1.2, 0 and +1.2 times dx, with the middle one raised by 1.3 radii. At a
    // head width of 100 that is -24, 0 and 24, the middle 11.7 higher. Two eyes simply sit at -dx
    // and +dx.
    const double x = count == 3 ? cx + (i - 1) * dx * 1.2 : cx + (i == 0 ? -dx : dx);
    const double y = count == 3 && i == 1 ? cy - r * 1.3 : cy;
    const double er = recipe.costume == "idol" ? r * 1.35 : r;
    cairo_arc(cr, x, y, er, 0, 2 * std::numbers::pi);
    Rgb white{1, 1, 1};
    if (recipe.costume == "ghoul") white = {0.85, 0.1, 0.1};
    if (recipe.costume == "horns") white = {1.0, 0.85, 0.2};
    FillStroke(cr, white, black, 2);
    SetColor(cr, black);
    // Horns get an upright slit. Other pupils are shifted right and down by the same amount in
    // each eye, so the eyes look the same way. The fill below serves both shapes.
    if (recipe.costume == "horns") {
      cairo_rectangle(cr, x - er * 0.15, y - er * 0.8, er * 0.3, er * 1.6);
    } else {
      cairo_arc(cr, x + er * 0.15, y + er * 0.1, er * 0.5, 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
    // The glint comes after the pupil, which would otherwise cover it.
    if (recipe.costume == "idol") {
      SetColor(cr, {1, 1, 1});
      Star(cr, x - er * 0.3, y - er * 0.3, er * 0.35, er * 0.15, 4);
      cairo_fill(cr);
    }
  }
}

// Pen and colour are set once for the branches below; armour returns without a mouth because its
// visor stands for the face.
void Mouth(cairo_t* cr, const FigureRecipe& recipe, double cx, double cy, double w) {
  const Rgb dark{0.15, 0.05, 0.05};
  cairo_set_line_width(cr, 4);
  SetColor(cr, dark);
  if (recipe.costume == "armour") return;
  if (recipe.costume == "toy") {  // wide stitched grin
    cairo_move_to(cr, cx - w * 0.32, cy);
    cairo_curve_to(cr, cx - w * 0.1, cy + w * 0.18, cx + w * 0.1, cy + w * 0.18, cx + w * 0.32, cy);
    cairo_stroke(cr);
    for (int i = -3; i <= 3; ++i) {
      const double x = cx + i * w * 0.08;
      cairo_move_to(cr, x, cy + w * 0.02);
      // Stitches shorten by 0.025 of the width per step from the middle, following the grin as it
      // rises. In the middle the grin is 0.135 down and the stitch ends at 0.16, so it crosses the
      // line.
      cairo_line_to(cr, x, cy + w * 0.16 - std::abs(i) * w * 0.025);
    }
    cairo_stroke(cr);
    return;
  }
  if (recipe.costume == "horns" || recipe.costume == "spikes" || recipe.costume == "ghoul") {
    cairo_move_to(cr, cx - w * 0.25, cy);
    cairo_line_to(cr, cx + w * 0.25, cy);
    cairo_stroke(cr);
    SetColor(cr, {1, 1, 0.95});
    const int teeth = recipe.costume == "spikes" ? 5 : 2;
    for (int i = 0; i < teeth; ++i) {
      // Spreads the teeth over 0.4 of the width: five stand 0.1 apart, two sit at the ends as
      // fangs. The max keeps the division valid if a count of 1 is ever used.
      const double x = cx - w * 0.2 + i * (w * 0.4 / std::max(1, teeth - 1));
      cairo_move_to(cr, x - 5, cy);
      cairo_line_to(cr, x, cy + 12);
      cairo_line_to(cr, x + 5, cy);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
    return;
  }
  // Y points down, so these angles trace the lower part of the circle and make a smile. The chef
  // gets it too and then has the moustache drawn over it.
  cairo_arc(cr, cx, cy - w * 0.08, w * 0.2, std::numbers::pi * 0.2, std::numbers::pi * 0.8);
  cairo_stroke(cr);
  if (recipe.costume == "chef") {  // the moustache
    SetColor(cr, {0.2, 0.12, 0.05});
    for (double side : {-1.0, 1.0}) {
      cairo_move_to(cr, cx, cy - w * 0.1);
      cairo_curve_to(cr, cx + side * w * 0.15, cy - w * 0.2, cx + side * w * 0.3, cy - w * 0.05,
                     cx + side * w * 0.34, cy - w * 0.16);
      cairo_curve_to(cr, cx + side * w * 0.3, cy, cx + side * w * 0.1, cy, cx, cy - w * 0.06);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  }
}

// Takes the head's box and draws mostly above its top edge, at negative offsets from y, so the
// canvas must have room there. Costumes not named draw nothing.
void Headwear(cairo_t* cr, const FigureRecipe& recipe, double x, double y, double w, double h) {
  const Rgb skin = SkinOf(recipe);
  if (recipe.costume == "chef") {
    RoundedRect(cr, x + w * 0.2, y - h * 0.25, w * 0.6, h * 0.3, 6);
    FillStroke(cr, {1, 1, 1}, {0.6, 0.6, 0.6}, 3);
    // The puffs come after the band and cover its upper edge.
    for (double ox : {0.25, 0.5, 0.75}) {
      cairo_arc(cr, x + w * ox, y - h * 0.3, w * 0.17, 0, 2 * std::numbers::pi);
      FillStroke(cr, {1, 1, 1}, {0.6, 0.6, 0.6}, 3);
    }
  } else if (recipe.costume == "horns") {
    for (double side : {-1.0, 1.0}) {
      // The side mirrors the horn's root and its outward bend; the base keeps the same 10 pixels
      // either way on both sides.
      const double bx = x + w / 2 + side * w * 0.3;
      cairo_move_to(cr, bx - 10, y + h * 0.12);
      cairo_curve_to(cr, bx + side * 10, y - h * 0.2, bx + side * 30, y - h * 0.3, bx + side * 34,
                     y - h * 0.4);
      cairo_line_to(cr, bx + 10, y + h * 0.15);
      cairo_close_path(cr);
      FillStroke(cr, {0.95, 0.9, 0.75}, {0.4, 0.35, 0.25}, 3);
    }
  } else if (recipe.costume == "spikes") {
    for (int i = 0; i < 5; ++i) {
      // Puts the spikes at 0.15, 0.325, 0.5, 0.675 and 0.85 of the width, even and centred.
      const double sx = x + w * (0.15 + 0.175 * i);
      cairo_move_to(cr, sx - 10, y + h * 0.1);
      cairo_line_to(cr, sx, y - h * 0.28);
      cairo_line_to(cr, sx + 10, y + h * 0.1);
      cairo_close_path(cr);
      FillStroke(cr, recipe.accent, Outline(recipe.accent), 2);
    }
  } else if (recipe.costume == "armour") {
    // The angles from pi to 2 pi give the upper half of the circle, and closing the path draws the
    // straight brim just above the visor slit.
    cairo_arc(cr, x + w / 2, y + h * 0.42, w * 0.56, std::numbers::pi, 2 * std::numbers::pi);
    cairo_close_path(cr);
    FillStroke(cr, {0.62, 0.64, 0.68}, {0.3, 0.3, 0.32}, 3);
    // The plume starts where the dome peaks on a head as wide as it is high: 0.42 - 0.56 = -0.14
    // of the height.
    cairo_move_to(cr, x + w / 2, y - h * 0.14);
    cairo_line_to(cr, x + w / 2, y - h * 0.34);
    SetColor(cr, recipe.accent);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  } else if (recipe.costume == "idol") {
    cairo_move_to(cr, x - 4, y + h * 0.45);
    cairo_curve_to(cr, x, y - h * 0.2, x + w, y - h * 0.25, x + w + 6, y + h * 0.35);
    cairo_curve_to(cr, x + w * 0.6, y + h * 0.05, x + w * 0.3, y + h * 0.15, x - 4, y + h * 0.45);
    FillStroke(cr, Mix(recipe.accent, {1, 1, 1}, 0.35), Outline(recipe.accent), 3);
    SetColor(cr, {1, 0.9, 0.3});
    Star(cr, x + w * 0.82, y + h * 0.2, 12, 5, 5);
    cairo_fill(cr);
  } else if (recipe.costume == "ghoul") {
    cairo_set_line_width(cr, 3);
    SetColor(cr, {0.15, 0.1, 0.1});
    const double sx = x + w * 0.7;
    const double sy = y + h * 0.15;
    cairo_move_to(cr, sx, sy);
    cairo_line_to(cr, sx + 8, sy + h * 0.3);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, sx - 4, sy + 8 + i * 10);
      cairo_line_to(cr, sx + 12, sy + 12 + i * 10);
    }
    cairo_stroke(cr);
  } else if (recipe.costume == "toy") {
    SetColor(cr, Scale(skin, 0.7));
    cairo_set_line_width(cr, 2);
    const std::array<double, 2> dashes = {6, 5};
    cairo_set_dash(cr, dashes.data(), 2, 0);
    cairo_move_to(cr, x + w / 2, y + 4);
    cairo_line_to(cr, x + w / 2, y + h * 0.28);
    cairo_stroke(cr);
    // The dash pattern stays in the context, so it is cleared here or later strokes on this canvas
    // would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// Centres the head across the canvas and paints in layers, back to front. For icons it stands 8
// pixels above the bottom edge instead of below the full hat room: on WriteIcon's canvas, 60
// taller than the head, that leaves 52 pixels above it.
void DrawHead(Canvas& canvas, const FigureRecipe& recipe, const Proportions& p, bool iconScale) {
  cairo_t* cr = canvas.Context();
  const double x = (canvas.Width() - p.headW) / 2;
  const double y = iconScale ? canvas.Height() - p.headH - 8 : kHatRoom;
  const Rgb skin = SkinOf(recipe);
  if (recipe.costume == "idol") Headwear(cr, recipe, x, y, p.headW, p.headH);  // hair behind
  HeadPath(cr, recipe, x, y, p.headW, p.headH);
  FillStroke(cr, skin, Outline(skin), 5);
  Eyes(cr, recipe, x + p.headW / 2, y + p.headH * 0.45, p.headW);
  Mouth(cr, recipe, x + p.headW / 2, y + p.headH * 0.72, p.headW);
  // Other costumes go on after the face, so that hats and helmets overlap it.
  if (recipe.costume != "idol") Headwear(cr, recipe, x, y, p.headW, p.headH);
  if (recipe.costume == "idol") {  // headset microphone
    SetColor(cr, {0.15, 0.15, 0.18});
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, x + 6, y + p.headH * 0.55);
    cairo_curve_to(cr, x + 8, y + p.headH * 0.85, x + p.headW * 0.25, y + p.headH * 0.85,
                   x + p.headW * 0.32, y + p.headH * 0.8);
    cairo_stroke(cr);
  }
}

// The role alone picks the shape, and a role not named gets the microphone. Armour takes dark ink
// because its chest plate is pale.
void Emblem(cairo_t* cr, const FigureRecipe& recipe, double cx, double cy, double size) {
  const Rgb ink = recipe.costume == "armour" ? Rgb{0.2, 0.2, 0.22} : Rgb{1, 1, 1};
  SetColor(cr, ink, 0.9);
  cairo_set_line_width(cr, 4);
  if (recipe.role == "beats") {  // a drum
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, 0, 0, size * 0.5, 0, 2 * std::numbers::pi);
    cairo_restore(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - size * 0.5, cy);
    cairo_line_to(cr, cx - size * 0.5, cy + size * 0.45);
    cairo_line_to(cr, cx + size * 0.5, cy + size * 0.45);
    cairo_line_to(cr, cx + size * 0.5, cy);
    cairo_stroke(cr);
  } else if (recipe.role == "effects") {  // a bolt
    cairo_move_to(cr, cx + size * 0.1, cy - size * 0.55);
    cairo_line_to(cr, cx - size * 0.3, cy + size * 0.05);
    cairo_line_to(cr, cx, cy + size * 0.05);
    cairo_line_to(cr, cx - size * 0.1, cy + size * 0.55);
    cairo_line_to(cr, cx + size * 0.3, cy - size * 0.1);
    cairo_line_to(cr, cx, cy - size * 0.1);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (recipe.role == "melodies") {  // a note
    cairo_arc(cr, cx - size * 0.15, cy + size * 0.3, size * 0.18, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_move_to(cr, cx + size * 0.02, cy + size * 0.3);
    cairo_line_to(cr, cx + size * 0.02, cy - size * 0.45);
    cairo_line_to(cr, cx + size * 0.35, cy - size * 0.25);
    cairo_stroke(cr);
  } else {  // a microphone
    RoundedRect(cr, cx - size * 0.15, cy - size * 0.5, size * 0.3, size * 0.55, size * 0.15);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - size * 0.1, size * 0.28, 0, std::numbers::pi);
    // The stem begins where the cradle bottoms out: -0.1 + 0.28 = 0.18 of the size below the
    // centre.
    cairo_move_to(cr, cx, cy + size * 0.18);
    cairo_line_to(cr, cx, cy + size * 0.45);
    cairo_stroke(cr);
  }
}

void DrawBody(Canvas& canvas, const FigureRecipe& recipe, const Proportions& p) {
  cairo_t* cr = canvas.Context();
  // The same inset as the body's pivot in WriteFigureLook; changing one alone would move the body
  // off its joint.
  const double x = kMargin / 2;
  const double y = kMargin / 2;
  const double w = p.bodyW;
  const double h = p.bodyH;
  const Rgb skin = SkinOf(recipe);
  // Cloth starts from the tinted skin, so a costume's tint carries into the clothes.
  Rgb cloth = Mix(skin, recipe.accent, 0.55);
  if (recipe.costume == "ghoul") cloth = Scale(Desaturate(cloth, 0.7), 0.6);
  if (recipe.silhouette == "spiky") {
    cairo_move_to(cr, x + w * 0.15, y);
    cairo_line_to(cr, x + w * 0.85, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
  } else {
    RoundedRect(cr, x, y, w, h,
                recipe.silhouette == "round" || recipe.silhouette == "stout" ? w * 0.4 : 12);
  }
  FillStroke(cr, cloth, Outline(cloth), 5);
  if (recipe.costume == "armour") {
    RoundedRect(cr, x + w * 0.15, y + h * 0.12, w * 0.7, h * 0.6, 10);
    FillStroke(cr, {0.7, 0.72, 0.76}, {0.35, 0.35, 0.38}, 3);
  } else if (recipe.costume == "chef") {  // the Italian scarf
    const std::array<Rgb, 3> bands = {ParseHex("#009246"), Rgb{1, 1, 1}, ParseHex("#CE2B37")};
    for (int i = 0; i < 3; ++i) {
      SetColor(cr, bands[i]);
      // Bands start at 0.1, 0.37 and 0.64 of the width and touch, together covering 0.1 to 0.91.
      cairo_rectangle(cr, x + w * 0.1 + i * w * 0.27, y, w * 0.27, h * 0.16);
      cairo_fill(cr);
    }
  } else if (recipe.costume == "idol") {
    SetColor(cr, {1, 1, 1}, 0.6);
    cairo_move_to(cr, x + w * 0.5, y);
    cairo_line_to(cr, x + w * 0.3, y + h * 0.45);
    cairo_move_to(cr, x + w * 0.5, y);
    cairo_line_to(cr, x + w * 0.7, y + h * 0.45);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  } else if (recipe.costume == "ghoul") {  // torn hem
    SetColor(cr, {0, 0, 0}, 0.5);
    for (int i = 0; i < 4; ++i) {
      const double tx = x + w * (0.15 + 0.22 * i);
      cairo_move_to(cr, tx, y + h);
      cairo_line_to(cr, tx + 8, y + h - 16);
      cairo_line_to(cr, tx + 16, y + h);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  } else if (recipe.costume == "toy") {
    SetColor(cr, Scale(cloth, 0.6));
    const std::array<double, 2> dashes = {6, 5};
    cairo_set_dash(cr, dashes.data(), 2, 0);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x + w / 2, y + 6);
    cairo_line_to(cr, x + w / 2, y + h - 6);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  // Comes last, so the emblem lies on top of the plate, seams and other costume pieces.
  Emblem(cr, recipe, x + w / 2, y + h * 0.5, std::min(w, h) * 0.42);
}

// Draws an arm or a leg as a capsule hanging from its top end. Nothing here depends on left or
// right, so both sides come out alike.
void DrawLimb(Canvas& canvas, const FigureRecipe& recipe, double w, double h, bool arm) {
  cairo_t* cr = canvas.Context();
  const double x = kMargin / 2;
  const double y = kMargin / 2;
  const Rgb skin = SkinOf(recipe);
  const Rgb fill = arm ? skin : Scale(Mix(skin, recipe.accent, 0.3), 0.75);
  RoundedRect(cr, x, y, w, h, w / 2);
  // Armour replaces the fill of the legs only; the outline still follows the cloth colour.
  FillStroke(cr, recipe.costume == "armour" && !arm ? Rgb{0.55, 0.57, 0.6} : fill, Outline(fill),
             4);
  if (arm && (recipe.costume == "horns" || recipe.costume == "spikes")) {  // claws
    SetColor(cr, {1, 1, 0.92});
    for (int i = 0; i < 3; ++i) {
      const double cx = x + w * (0.2 + 0.3 * i);
      cairo_move_to(cr, cx - 4, y + h - 4);
      cairo_line_to(cr, cx, y + h + 12);
      cairo_line_to(cr, cx + 4, y + h - 4);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
  }
  if (!arm) {  // a shoe
    // The shoe sticks out 4 pixels on the left and 6 on the right, so both feet point slightly
    // right. It reaches 2 below the leg.
    RoundedRect(cr, x - 4, y + h - 16, w + 10, 18, 8);
    FillStroke(cr, recipe.costume == "chef" ? Rgb{0.3, 0.18, 0.1} : Scale(recipe.accent, 0.6),
               {0.1, 0.1, 0.1}, 3);
  }
}

// The pivot is a point in the part's own image, in pixels with y down. The offset is measured from
// the parent's pivot with y up, so a larger offsetY raises the part.
nlohmann::json Bone(const std::string& name, const std::string& parent, const std::string& image,
                    double pivotX, double pivotY, double offsetX, double offsetY, int drawOrder) {
  nlohmann::json bone;
  bone["name"] = name;
  bone["parent"] = parent;
  bone["image"] = image;
  bone["pivot"] = {pivotX, pivotY};
  bone["offset"] = {offsetX, offsetY};
  bone["drawOrder"] = drawOrder;
  return bone;
}

// Creates missing folders first. A file that cannot be opened leaves the stream failed, which the
// check after the write turns into an exception.
void WriteJson(const std::filesystem::path& file, const nlohmann::json& value) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << value.dump(2) << '\n';
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// Shared by the figures, so its bone names must match those in WriteFigureLook. A track is a list
// of time and value pairs whose last value equals its first at the full duration, so the loop
// closes without a jump. In the dance the left and right limbs use opposite signs and swing as
// mirror images.
nlohmann::json SkeletonAnimations() {
  auto key = [](double t, double v) { return nlohmann::json::array({t, v}); };
  nlohmann::json idle;
  idle["duration"] = 2.0;
  idle["loop"] = true;
  idle["bones"]["body"]["scaleY"] = {key(0, 1.0), key(1.0, 1.03), key(2.0, 1.0)};
  idle["bones"]["head"]["rotate"] = {key(0, 0), key(1.0, 2), key(2.0, 0)};
  nlohmann::json dance;
  dance["duration"] = 0.5;
  dance["loop"] = true;
  dance["bones"]["body"]["y"] = {key(0, 0), key(0.25, 6), key(0.5, 0)};
  dance["bones"]["head"]["rotate"] = {key(0, -6), key(0.25, 6), key(0.5, -6)};
  dance["bones"]["armL"]["rotate"] = {key(0, -25), key(0.25, 20), key(0.5, -25)};
  dance["bones"]["armR"]["rotate"] = {key(0, 25), key(0.25, -20), key(0.5, 25)};
  dance["bones"]["legL"]["rotate"] = {key(0, 4), key(0.25, -4), key(0.5, 4)};
  dance["bones"]["legR"]["rotate"] = {key(0, -4), key(0.25, 4), key(0.5, -4)};
  // Pairs that begin with a string make nlohmann build an object here; the keys above begin with a
  // number and stay arrays.
  return {{"idle", idle}, {"dance", dance}};
}

void WriteFigureLook(const FigureRecipe& recipe, const std::filesystem::path& lookDir,
                     int pixelsPerUnit) {
  const Proportions p = ProportionsOf(recipe);
  // Cut to whole pixels: a head 125.28 wide gives 227.28, so 227. DrawHead centres on the canvas,
  // and the pivot below uses headW / 2.0 to hit that same centre.
  const int headW = static_cast<int>(p.headW + 2 * kMargin + 30);
  const int headH = static_cast<int>(p.headH + kHatRoom + kMargin);
  {
    Canvas head(headW, headH);
    DrawHead(head, recipe, p, false);
    head.Save(lookDir / "head.png");
  }
  {
    Canvas body(static_cast<int>(p.bodyW + kMargin), static_cast<int>(p.bodyH + kMargin));
    DrawBody(body, recipe, p);
    body.Save(lookDir / "body.png");
  }
  // Left and right are drawn identically and saved under separate names, one image per bone.
  for (const char* side : {"L", "R"}) {
    Canvas arm(static_cast<int>(p.armW + kMargin), static_cast<int>(p.armH + kMargin));
    DrawLimb(arm, recipe, p.armW, p.armH, true);
    arm.Save(lookDir / (std::string("arm") + side + ".png"));
    Canvas leg(static_cast<int>(p.legW + kMargin), static_cast<int>(p.legH + kMargin));
    DrawLimb(leg, recipe, p.legW, p.legH, false);
    leg.Save(lookDir / (std::string("leg") + side + ".png"));
  }
  const double half = kMargin / 2;
  nlohmann::json skeleton;
  skeleton["look"] = recipe.look;
  skeleton["pixelsPerUnit"] = pixelsPerUnit;
  // Parents are listed before their children. For a plain boxy figure the body pivots at its
  // bottom centre, (74, 130), and is raised 70 - 6 = 64, so it overlaps the legs by 6. The arms
  // hang from 96.32 above that pivot, 48.8 to either side, and the head from 112 - 8 = 104. Limbs
  // pivot near their top ends, so they swing from hip and shoulder.
  skeleton["bones"] = nlohmann::json::array({
      Bone("root", "", "", 0, 0, 0, 0, -1),
      Bone("legL", "root", "legL.png", half + p.legW / 2, half, -p.bodyW * 0.22, p.legH, 0),
      Bone("legR", "root", "legR.png", half + p.legW / 2, half, p.bodyW * 0.22, p.legH, 1),
      Bone("body", "root", "body.png", half + p.bodyW / 2, half + p.bodyH, 0, p.legH - 6, 2),
      Bone("armL", "body", "armL.png", half + p.armW / 2, half + 6, -p.bodyW * 0.5 + p.armW * 0.2,
           p.bodyH * 0.86, 3),
      Bone("armR", "body", "armR.png", half + p.armW / 2, half + 6, p.bodyW * 0.5 - p.armW * 0.2,
           p.bodyH * 0.86, 4),
      Bone("head", "body", "head.png", headW / 2.0, kHatRoom + p.headH * 0.96, 0, p.bodyH - 8, 5),
  });
  skeleton["animations"] = SkeletonAnimations();
  WriteJson(lookDir / "skeleton.json", skeleton);
}

void WriteIcon(const FigureRecipe& recipe, const std::filesystem::path& file, int size) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.Context();
  // Applies to the drawing that follows, so the frame below keeps its look at other sizes.
  cairo_scale(cr, size / 128.0, size / 128.0);  // drawn on a 128-unit square
  RoundedRect(cr, 4, 4, 120, 120, 22);
  FillStroke(cr, Mix(recipe.colour, recipe.accent, 0.25), Outline(recipe.colour), 5);
  Proportions p = ProportionsOf(recipe);
  Canvas head(static_cast<int>(p.headW + 44), static_cast<int>(p.headH + 60));
  DrawHead(head, recipe, p, true);
  cairo_save(cr);
  // Fits the longer side of the head canvas into 118 of the 128 units. A round head's canvas is
  // 172 by 188, so the scale is about 0.628 and the image 108 by 118; the translate then centres
  // it, starting near (10, 5).
  const double scale = 118.0 / std::max(head.Width(), head.Height());
  cairo_translate(cr, 64 - head.Width() * scale / 2, 64 - head.Height() * scale / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, cairo_get_target(head.Context()), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  canvas.Save(file);
}

// One fixed drawing in two colourings, with a question mark on the face. The flag also sets the
// look's name in the JSON: highlighted is "Normal", otherwise "Horror".
void WriteSlotLook(bool highlight, const std::filesystem::path& lookDir, int pixelsPerUnit) {
  Canvas canvas(180, 280);
  cairo_t* cr = canvas.Context();
  const Rgb fill = highlight ? Rgb{0.85, 0.9, 1.0} : Rgb{0.32, 0.32, 0.36};
  const double alpha = highlight ? 0.9 : 0.75;
  cairo_arc(cr, 90, 62, 50, 0, 2 * std::numbers::pi);
  FillStroke(cr, fill, Scale(fill, 0.6), 5, alpha);
  RoundedRect(cr, 40, 112, 100, 110, 30);
  FillStroke(cr, fill, Scale(fill, 0.6), 5, alpha);
  RoundedRect(cr, 52, 215, 28, 58, 12);
  FillStroke(cr, fill, Scale(fill, 0.6), 4, alpha);
  RoundedRect(cr, 100, 215, 28, 58, 12);
  FillStroke(cr, fill, Scale(fill, 0.6), 4, alpha);
  SetColor(cr, highlight ? Rgb{1, 1, 1} : Rgb{0.55, 0.55, 0.6});
  cairo_set_line_width(cr, 9);
  // The arc runs 234 degrees clockwise on screen, from the left over the top to the lower right.
  // The line then continues the same path down to the stem's end, and the dot is filled
  // separately.
  cairo_arc(cr, 90, 52, 17, std::numbers::pi * 1.05, std::numbers::pi * 2.35);
  cairo_line_to(cr, 90, 84);
  cairo_stroke(cr);
  cairo_arc(cr, 90, 100, 5, 0, 2 * std::numbers::pi);
  cairo_fill(cr);
  canvas.Save(lookDir / "body.png");
  nlohmann::json skeleton;
  skeleton["look"] = highlight ? "Normal" : "Horror";
  skeleton["pixelsPerUnit"] = pixelsPerUnit;
  // The whole figure is one image hung on the root. Its pivot is the middle of the 180 pixel
  // width, just below the feet, which end at 215 + 58 = 273.
  skeleton["bones"] = nlohmann::json::array(
      {Bone("root", "", "", 0, 0, 0, 0, -1), Bone("body", "root", "body.png", 90, 275, 0, 0, 0)});
  // An explicit empty object, since an unset json value would be written as null.
  skeleton["animations"] = nlohmann::json::object();
  WriteJson(lookDir / "skeleton.json", skeleton);
}

}  // namespace contentgen
