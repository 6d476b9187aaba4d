/*
 * Paints each picture on a canvas of its own, back to front, and saves it as the last step, so an
 * exception while drawing leaves that file unwritten. The background and the theme button share
 * one motif painter, which picks its scene by costume and works in full stage coordinates; the
 * button shrinks them with a scale. Scattered shapes take their places from a generator seeded
 * with the theme's name, so a theme gets the same layout on every run. An unknown button glyph or
 * flag language throws, while an unknown costume or popup name falls through to a default drawing.
 */
#include "scenery.h"

#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "synth.h"

namespace contentgen {

namespace {

// The stage pictures have this size, and Motifs places its shapes in these coordinates whatever
// canvas it draws on, so changing it means adjusting the literal positions there and the scale in
// WriteThemeButton.
constexpr int kStageW = 1280, kStageH = 720;

// Runs the colours from y = 0 down to y = h and paints the whole current clip, so a caller that
// wants a shaped area sets the clip first.
void Gradient(cairo_t* cr, double h, Rgb top, Rgb bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  // The context took its own reference in cairo_set_source, so this only gives up the local one;
  // leaving it out would leak the pattern.
  cairo_pattern_destroy(g);
}

// Draws the scenery of one costume over whatever is already on the canvas. Each branch draws
// random numbers in a fixed order, so adding, removing or swapping a draw moves every later shape
// of that theme.
void Motifs(cairo_t* cr, const ThemeLook& look, Random& random) {
  // 446.4 for a height of 720. WriteBackground computes the same line for its ground, so the two
  // factors must change together or trees, spires and houses no longer stand on the floor.
  const double horizon = kStageH * 0.62;
  const Rgb accent = look.accent;
  if (look.costume == "casual") {  // sun, clouds
    cairo_arc(cr, 1080, 130, 70, 0, 2 * std::numbers::pi);
    SetColor(cr, {1, 0.9, 0.4});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
      const double x = 100 + random.Unit() * 900;
      const double y = 60 + random.Unit() * 180;
      SetColor(cr, {1, 1, 1}, 0.85);
      // Three circles of radius 34 stand 40 apart, so they overlap, with the middle one 18 higher.
      // They form one path with a single fill, which keeps the 0.85 opacity even where they
      // overlap. The end angle 7 is a little over a full turn (about 6.28), so each circle closes.
      for (int k = 0; k < 3; ++k) cairo_arc(cr, x + k * 40, y - (k == 1 ? 18 : 0), 34, 0, 7);
      cairo_fill(cr);
    }
  } else if (look.costume == "ghoul") {  // moon, dead trees, fog
    cairo_arc(cr, 1050, 120, 60, 0, 2 * std::numbers::pi);
    SetColor(cr, {0.95, 0.92, 0.8});
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
      // The trunks stand 220 apart and shift by at most 40 either way, so neighbours stay at least
      // 140 apart.
      const double x = 60 + i * 220 + random.Signed() * 40;
      SetColor(cr, {0.05, 0.02, 0.05});
      cairo_set_line_width(cr, 14);
      cairo_move_to(cr, x, horizon);
      cairo_line_to(cr, x + random.Signed() * 20, horizon - 200);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 6);
      for (int b = 0; b < 3; ++b) {
        // Branches leave the trunk 80, 120 and 160 above the horizon and go left, right, left,
        // each rising by 40. All three collect in one path and are stroked together after the
        // loop.
        const double by = horizon - 80 - b * 40;
        cairo_move_to(cr, x, by);
        cairo_line_to(cr, x + (b % 2 ? 60 : -60), by - 40);
      }
      cairo_stroke(cr);
    }
  } else if (look.costume == "armour") {  // two banners and arena lights
    // Half opacity lets the sky gradient show through both halves, which meet at the middle of the
    // stage, x = 640.
    SetColor(cr, ParseHex("#3A86FF"), 0.5);
    cairo_rectangle(cr, 0, 0, kStageW / 2.0, horizon);
    cairo_fill(cr);
    SetColor(cr, ParseHex("#E63946"), 0.5);
    cairo_rectangle(cr, kStageW / 2.0, 0, kStageW / 2.0, horizon);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
      cairo_arc(cr, 80 + i * 160, 50, 18, 0, 2 * std::numbers::pi);
      SetColor(cr, {1, 0.95, 0.8});
      cairo_fill(cr);
    }
  } else if (look.costume == "horns") {  // cave: stalactites and glowing mushrooms
    for (int i = 0; i < 14; ++i) {
      // An even spacing of 95 plus a shift of up to 40 keeps the row spread over the full width,
      // where purely random positions could bunch up. The tips hang between 80 and 220 below the
      // top edge.
      const double x = i * 95 + random.Unit() * 40;
      cairo_move_to(cr, x - 30, 0);
      cairo_line_to(cr, x, 80 + random.Unit() * 140);
      cairo_line_to(cr, x + 30, 0);
      SetColor(cr, Scale(look.sky, 0.6));
      cairo_fill(cr);
    }
    for (int i = 0; i < 9; ++i) {
      const double x = 40 + random.Unit() * 1200;
      const double y = horizon + 20 + random.Unit() * 180;
      // Cairo's y axis points down, so the sweep from pi to 2 pi passes over the top and gives a
      // dome; the fill closes it with a flat underside.
      cairo_arc(cr, x, y, 22, std::numbers::pi, 2 * std::numbers::pi);
      SetColor(cr, accent, 0.9);
      cairo_fill(cr);
    }
  } else if (look.costume == "spikes") {  // lava cracks and spires
    for (int i = 0; i < 9; ++i) {
      const double x = i * 150 + random.Unit() * 60;
      cairo_move_to(cr, x - 50, horizon);
      // The peak lies 160 to 320 above the horizon, over a base 100 wide.
      cairo_line_to(cr, x, horizon - 160 - random.Unit() * 160);
      cairo_line_to(cr, x + 50, horizon);
      SetColor(cr, Scale(look.sky, 1.6));
      cairo_fill(cr);
    }
    SetColor(cr, accent, 0.8);
    cairo_set_line_width(cr, 5);
    for (int i = 0; i < 7; ++i) {
      // x and y are a moving pen: each of the four segments goes 40 to 80 to the right and up to
      // 30 up or down, so a crack is 160 to 320 wide and never doubles back.
      double x = random.Unit() * kStageW;
      double y = horizon + 30 + random.Unit() * 200;
      cairo_move_to(cr, x, y);
      for (int k = 0; k < 4; ++k) {
        x += 40 + random.Unit() * 40;
        y += random.Signed() * 30;
        cairo_line_to(cr, x, y);
      }
      cairo_stroke(cr);
    }
  } else if (look.costume == "chef") {  // piazza with flag bunting
    const std::array<Rgb, 3> bands = {ParseHex("#009246"), Rgb{1, 1, 1}, ParseHex("#CE2B37")};
    // 24 pennants of width 56 reach x = 1344, past the right edge at 1280, so the row has no gap
    // there. The colours repeat every three pennants.
    for (int i = 0; i < 24; ++i) {
      const double x = i * 56;
      cairo_move_to(cr, x, 40);
      cairo_line_to(cr, x + 28, 90);
      cairo_line_to(cr, x + 56, 40);
      SetColor(cr, bands[i % 3]);
      cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) {
      RoundedRect(cr, 40 + i * 260, horizon - 220, 180, 220, 8);
      FillStroke(cr, Mix(look.ground, {1, 0.85, 0.7}, 0.5), Scale(look.ground, 0.7), 4);
      // The window sits 50 in from each side of the 180 wide house. Its corner radius of 40 is
      // half its width, which leaves no straight edge at the top.
      RoundedRect(cr, 90 + i * 260, horizon - 180, 80, 100, 40);
      SetColor(cr, {0.25, 0.35, 0.5});
      cairo_fill(cr);
    }
  } else if (look.costume == "idol") {  // pastel stage with hearts and spotlights
    for (int i = 0; i < 12; ++i) {
      const double x = random.Unit() * kStageW;
      const double y = random.Unit() * horizon;
      const double s = 14 + random.Unit() * 20;
      // The outline starts at the lower tip, climbs the left lobe to the notch at y - 0.4 s, and
      // returns down the right lobe with mirrored control points. s lies between 14 and 34.
      cairo_move_to(cr, x, y + s);
      cairo_curve_to(cr, x - s * 2, y - s * 0.5, x - s * 0.5, y - s * 1.6, x, y - s * 0.4);
      cairo_curve_to(cr, x + s * 0.5, y - s * 1.6, x + s * 2, y - s * 0.5, x, y + s);
      SetColor(cr, {1, 1, 1}, 0.6);
      cairo_fill(cr);
    }
  } else {  // toy factory: blocks and a conveyor
    const std::array<Rgb, 4> blocks = {ParseHex("#E63946"), ParseHex("#FFD166"),
                                       ParseHex("#06D6A0"), ParseHex("#F4A261")};
    for (int i = 0; i < 10; ++i) {
      // The left edge stays below 1200, so a block 60 wide ends before the right edge of the
      // stage. Colours go by index, not by chance, so each of the four appears at least twice.
      const double x = random.Unit() * 1200;
      const double y = 80 + random.Unit() * 260;
      RoundedRect(cr, x, y, 60, 60, 8);
      FillStroke(cr, blocks[i % 4], {0.1, 0.1, 0.2}, 3);
    }
    SetColor(cr, {0.2, 0.2, 0.25});
    cairo_rectangle(cr, 0, horizon - 30, kStageW, 24);
    cairo_fill(cr);
  }
}

}  // namespace

// The order is sky, motifs, ground, boards. The ground goes over the motifs, so its edge covers
// the feet of whatever stands on the horizon.
void WriteBackground(const ThemeLook& look, const std::filesystem::path& file) {
  Canvas canvas(kStageW, kStageH);
  cairo_t* cr = canvas.Context();
  Gradient(cr, kStageH, look.sky, Mix(look.sky, look.ground, 0.6));
  // Seeding from the name alone ties the layout to it: renaming a theme rearranges its scenery,
  // while a new colour leaves every shape in place.
  Random random(HashName(look.name));
  Motifs(cr, look, random);
  const double horizon = kStageH * 0.62;
  cairo_rectangle(cr, 0, horizon, kStageW, kStageH - horizon);
  SetColor(cr, look.ground, 0.92);
  cairo_fill(cr);
  SetColor(cr, Scale(look.ground, 0.8));  // stage boards
  cairo_set_line_width(cr, 2);
  // Five lines split the ground into six equal boards of 45.6, the first line at y = 492. They
  // share one path and one stroke.
  for (int i = 1; i < 6; ++i) {
    const double y = horizon + i * (kStageH - horizon) / 6;
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, kStageW, y);
  }
  cairo_stroke(cr);
  canvas.Save(file);
}

void WriteKickFlash(const ThemeLook& look, const std::filesystem::path& file) {
  Canvas canvas(kStageW, kStageH);
  cairo_t* cr = canvas.Context();
  // The outer radius is 768, while the farthest corner lies about 753 from the centre at (640,
  // 396), so the glow fades across the whole picture and has almost vanished in the corners.
  cairo_pattern_t* g = cairo_pattern_create_radial(kStageW / 2.0, kStageH * 0.55, 10, kStageW / 2.0,
                                                   kStageH * 0.55, kStageW * 0.6);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(g, 0.35, look.accent.r, look.accent.g, look.accent.b, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1, look.accent.r, look.accent.g, look.accent.b, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  SetColor(cr, {1, 1, 1}, 0.25);
  // Sixteen rays at steps of pi / 8 make a full turn, each 0.1 radians wide. Their length of 900
  // takes them beyond every corner, so no ray end shows. A single fill gives them all the same
  // opacity.
  for (int i = 0; i < 16; ++i) {  // rays
    const double a = i * std::numbers::pi / 8;
    cairo_move_to(cr, kStageW / 2.0, kStageH * 0.55);
    cairo_line_to(cr, kStageW / 2.0 + std::cos(a - 0.05) * 900,
                  kStageH * 0.55 + std::sin(a - 0.05) * 900);
    cairo_line_to(cr, kStageW / 2.0 + std::cos(a + 0.05) * 900,
                  kStageH * 0.55 + std::sin(a + 0.05) * 900);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  canvas.Save(file);
}

void WriteLight(const ThemeLook& look, const std::filesystem::path& file) {
  Canvas canvas(512, 768);
  cairo_t* cr = canvas.Context();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 768);
  const Rgb c = Mix(look.accent, {1, 1, 1}, 0.4);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  // The beam is 60 wide at the top and spreads evenly around x = 256 to the full width of 512 at
  // the bottom, while the gradient fades it from 0.8 opacity to nothing.
  cairo_move_to(cr, 226, 0);
  cairo_line_to(cr, 286, 0);
  cairo_line_to(cr, 512, 768);
  cairo_line_to(cr, 0, 768);
  cairo_close_path(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  canvas.Save(file);
}

void WriteSpeaker(const std::filesystem::path& file) {
  Canvas canvas(200, 300);
  cairo_t* cr = canvas.Context();
  RoundedRect(cr, 8, 8, 184, 284, 16);
  FillStroke(cr, {0.12, 0.12, 0.14}, {0.05, 0.05, 0.05}, 6);
  // The smaller cone spans y = 40 to 140 and the larger 153 to 277, so they stay apart and inside
  // the cabinet. The inner cap is 35 percent of the cone and must be drawn after it to be visible.
  for (const auto& [y, r] : {std::pair{90.0, 50.0}, std::pair{215.0, 62.0}}) {
    cairo_arc(cr, 100, y, r, 0, 2 * std::numbers::pi);
    FillStroke(cr, {0.25, 0.25, 0.28}, {0.55, 0.55, 0.6}, 5);
    cairo_arc(cr, 100, y, r * 0.35, 0, 2 * std::numbers::pi);
    FillStroke(cr, {0.08, 0.08, 0.1}, {0.4, 0.4, 0.45}, 3);
  }
  canvas.Save(file);
}

// The gradient runs across the 32 pixel width, clear at both sides and opaque in the middle, and
// is the same at every height, so the strip spans the stage from top to bottom with soft edges.
void WriteSplitLine(const std::filesystem::path& file) {
  Canvas canvas(32, kStageH);
  cairo_t* cr = canvas.Context();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 32, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.3, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 0.9, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.3, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  canvas.Save(file);
}

// Draws the rounded face first, then the glyph in white around the centre (80, 80). Colour and
// line width set here hold for every glyph unless its branch changes them. A new glyph needs its
// own branch, since an unknown name throws before anything is saved.
void WriteButton(const std::string& glyph, Rgb colour, const std::filesystem::path& file) {
  Canvas canvas(160, 160);
  cairo_t* cr = canvas.Context();
  RoundedRect(cr, 8, 8, 144, 144, 34);
  FillStroke(cr, colour, Scale(colour, 0.55), 6);
  SetColor(cr, {1, 1, 1});
  cairo_set_line_width(cr, 12);
  const double c = 80;
  if (glyph == "home") {
    cairo_move_to(cr, 40, 82);
    cairo_line_to(cr, c, 44);
    cairo_line_to(cr, 120, 82);
    cairo_stroke(cr);
    cairo_rectangle(cr, 54, 80, 52, 40);
    cairo_fill(cr);
  } else if (glyph == "dice") {
    RoundedRect(cr, 44, 44, 72, 72, 12);
    cairo_stroke(cr);
    // The fill inside the loop empties the path each time; otherwise cairo_arc would join one pip
    // to the next with a line.
    for (const auto& [x, y] : {std::pair{60, 60}, {80, 80}, {100, 100}}) {
      cairo_arc(cr, x, y, 7, 0, 7);
      cairo_fill(cr);
    }
  } else if (glyph == "reset") {
    // Angle 0 points right, so the ring leaves a gap of 0.6 radians there. It ends near (112, 70),
    // inside the arrowhead that follows.
    cairo_arc(cr, c, c, 34, 0.3, 2 * std::numbers::pi - 0.3);
    cairo_stroke(cr);
    cairo_move_to(cr, 118, 56);
    cairo_line_to(cr, 118, 84);
    cairo_line_to(cr, 92, 78);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (glyph == "lock") {
    // The shackle is the upper half circle, and its ends at y = 70 meet the top of the body.
    cairo_arc(cr, c, 70, 22, std::numbers::pi, 2 * std::numbers::pi);
    cairo_stroke(cr);
    RoundedRect(cr, 48, 70, 64, 50, 8);
    cairo_fill(cr);
  } else if (glyph == "plus") {
    cairo_move_to(cr, c, 44);
    cairo_line_to(cr, c, 116);
    cairo_move_to(cr, 44, c);
    cairo_line_to(cr, 116, c);
    cairo_stroke(cr);
  } else if (glyph == "gear") {
    Star(cr, c, c, 44, 32, 8);
    cairo_fill(cr);
    // The hub is no real hole but a disc in the button's own colour, so it must match the colour
    // the face was filled with.
    cairo_arc(cr, c, c, 14, 0, 7);
    SetColor(cr, colour);
    cairo_fill(cr);
  } else if (glyph == "calendar") {
    RoundedRect(cr, 42, 48, 76, 70, 8);
    cairo_stroke(cr);
    cairo_rectangle(cr, 42, 48, 76, 18);
    cairo_fill(cr);
  } else if (glyph == "star") {
    Star(cr, c, c + 4, 46, 20, 5);
    cairo_fill(cr);
  } else if (glyph == "cross") {
    cairo_move_to(cr, 50, 50);
    cairo_line_to(cr, 110, 110);
    cairo_move_to(cr, 110, 50);
    cairo_line_to(cr, 50, 110);
    cairo_stroke(cr);
  } else if (glyph == "speaker" || glyph == "speakerOff") {
    cairo_move_to(cr, 40, 66);
    cairo_line_to(cr, 60, 66);
    cairo_line_to(cr, 84, 44);
    cairo_line_to(cr, 84, 116);
    cairo_line_to(cr, 60, 94);
    cairo_line_to(cr, 40, 94);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 8);
    if (glyph == "speaker") {
      cairo_arc(cr, 86, c, 22, -0.8, 0.8);
      // Stroking each wave by itself keeps cairo from linking the end of the first arc to the
      // start of the second.
      cairo_stroke(cr);
      cairo_arc(cr, 86, c, 38, -0.8, 0.8);
      cairo_stroke(cr);
    } else {
      cairo_move_to(cr, 98, 62);
      cairo_line_to(cr, 128, 98);
      cairo_move_to(cr, 128, 62);
      cairo_line_to(cr, 98, 98);
      cairo_stroke(cr);
    }
  } else if (glyph == "headphone") {
    // The band ends at x = 44 and x = 116, within the ear cups drawn over it.
    cairo_arc(cr, c, 86, 36, std::numbers::pi, 2 * std::numbers::pi);
    cairo_stroke(cr);
    RoundedRect(cr, 38, 84, 22, 36, 8);
    cairo_fill(cr);
    RoundedRect(cr, 100, 84, 22, 36, 8);
    cairo_fill(cr);
  } else if (glyph == "play") {
    cairo_move_to(cr, 58, 44);
    cairo_line_to(cr, 118, c);
    cairo_line_to(cr, 58, 116);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (glyph == "check") {
    cairo_move_to(cr, 44, 84);
    cairo_line_to(cr, 70, 110);
    cairo_line_to(cr, 118, 52);
    cairo_stroke(cr);
  } else if (glyph == "record") {
    cairo_arc(cr, c, c, 34, 0, 2 * std::numbers::pi);
    SetColor(cr, {0.9, 0.22, 0.27});
    // Keeps the circle's path so that the white outline can reuse it; a plain fill would leave the
    // stroke nothing to draw.
    cairo_fill_preserve(cr);
    SetColor(cr, {1, 1, 1});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  } else if (glyph == "stop") {
    RoundedRect(cr, 52, 52, 56, 56, 8);
    cairo_fill(cr);
  } else if (glyph == "question") {
    // The hook starts at the left, passes over the top and goes on past the right side to 2.3 pi,
    // from where the line leads back to the middle above the dot.
    cairo_arc(cr, c, 62, 22, std::numbers::pi, 2.3 * std::numbers::pi);
    cairo_line_to(cr, c, 96);
    cairo_stroke(cr);
    cairo_arc(cr, c, 118, 8, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
  } else {
    throw std::runtime_error("unknown glyph \"" + glyph + "\"");
  }
  canvas.Save(file);
}

void WriteThemeButton(const ThemeLook& look, const std::filesystem::path& file) {
  Canvas canvas(360, 160);
  cairo_t* cr = canvas.Context();
  RoundedRect(cr, 6, 6, 348, 148, 28);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  Gradient(cr, 160, look.sky, look.ground);
  // A different start value for the hash gives the button its own arrangement, not a reduced copy
  // of the background's.
  Random random(HashName(look.name, 7));
  // Shrinks the stage to about 358 by 158, which fits the 360 by 160 canvas. It comes after the
  // gradient, whose height is given in button pixels.
  cairo_scale(cr, 0.28, 0.22);
  Motifs(cr, look, random);
  cairo_restore(cr);
  SetColor(cr, look.accent);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  canvas.Save(file);
}

void WritePanel(const std::string& popup, Rgb colour, const std::filesystem::path& file) {
  Canvas canvas(900, 640);
  cairo_t* cr = canvas.Context();
  RoundedRect(cr, 10, 10, 880, 620, 40);
  FillStroke(cr, {0.98, 0.97, 0.95}, Scale(colour, 0.6), 8);
  cairo_save(cr);
  // The outline is built again because the clip needs a path of its own. The clip rounds the upper
  // corners of the title strip, and the restore lifts it before the contents are drawn.
  RoundedRect(cr, 10, 10, 880, 620, 40);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, 900, 110);
  SetColor(cr, colour);
  cairo_fill(cr);
  cairo_restore(cr);
  if (popup == "Checkin") {  // seven day slots
    // Slots 100 wide at steps of 120 leave gaps of 20; the last one ends at x = 860, inside the
    // panel's edge at 890.
    for (int i = 0; i < 7; ++i) {
      RoundedRect(cr, 40 + i * 120, 200, 100, 150, 16);
      FillStroke(cr, Mix(colour, {1, 1, 1}, 0.8), Scale(colour, 0.7), 4);
    }
  } else if (popup == "Setting") {  // three toggle rows
    for (int i = 0; i < 3; ++i) {
      RoundedRect(cr, 80, 170 + i * 130, 740, 100, 20);
      FillStroke(cr, Mix(colour, {1, 1, 1}, 0.85), Scale(colour, 0.7), 3);
    }
  } else {
    RoundedRect(cr, 250, 470, 400, 110, 30);
    FillStroke(cr, Mix(colour, {1, 1, 1}, 0.3), Scale(colour, 0.6), 4);
  }
  canvas.Save(file);
}

void WriteHand(const std::filesystem::path& file) {
  Canvas canvas(128, 128);
  cairo_t* cr = canvas.Context();
  const Rgb skin{1.0, 0.86, 0.72};
  const Rgb line{0.45, 0.3, 0.2};
  RoundedRect(cr, 44, 8, 24, 70, 12);  // pointing finger
  FillStroke(cr, skin, line, 4);
  // The palm overlaps the finger from y = 56 to 78 and is drawn second, so it hides the finger's
  // lower outline and the two read as one hand.
  RoundedRect(cr, 30, 56, 72, 62, 22);  // palm
  FillStroke(cr, skin, line, 4);
  canvas.Save(file);
}

void WriteLifeGauge(const std::filesystem::path& file) {
  Canvas canvas(128, 20);
  cairo_t* cr = canvas.Context();
  // The radius of 8 is half the height of 16, which rounds the ends of the bar fully.
  RoundedRect(cr, 2, 2, 124, 16, 8);
  FillStroke(cr, {0.2, 0.85, 0.4}, {0.05, 0.3, 0.1}, 3);
  canvas.Save(file);
}

// Builds each flag from plain bands and simple shapes, later ones covering earlier ones, so the
// order of calls matters. An unknown language throws before a file is written.
void WriteFlag(const std::string& language, const std::filesystem::path& file) {
  Canvas canvas(96, 64);
  cairo_t* cr = canvas.Context();
  auto band = [&](double x, double y, double w, double h, Rgb c) {
    cairo_rectangle(cr, x, y, w, h);
    SetColor(cr, c);
    cairo_fill(cr);
  };
  const Rgb red{0.8, 0.1, 0.15};
  const Rgb white{1, 1, 1};
  if (language == "English") {
    band(0, 0, 96, 64, {0.0, 0.14, 0.45});
    // The white bars are 16 thick and the red ones drawn over them 8, which leaves a white border
    // of 4 on each side of the cross.
    band(0, 24, 96, 16, white);
    band(40, 0, 16, 64, white);
    band(0, 28, 96, 8, red);
    band(44, 0, 8, 64, red);
  } else if (language == "China") {
    band(0, 0, 96, 64, {0.87, 0.16, 0.06});
    SetColor(cr, {1, 0.87, 0});
    Star(cr, 22, 20, 12, 5, 5);
    cairo_fill(cr);
  } else if (language == "France") {
    band(0, 0, 32, 64, {0, 0.14, 0.58});
    band(32, 0, 32, 64, white);
    band(64, 0, 32, 64, {0.93, 0.16, 0.22});
  } else if (language == "Japan") {
    band(0, 0, 96, 64, white);
    cairo_arc(cr, 48, 32, 19, 0, 2 * std::numbers::pi);
    SetColor(cr, {0.74, 0, 0.18});
    cairo_fill(cr);
  } else if (language == "Portuguese") {
    band(0, 0, 38, 64, {0, 0.4, 0});
    band(38, 0, 58, 64, {1, 0, 0});
    // The disc is centred on x = 38, the seam between the two fields, so it must follow both of
    // them.
    cairo_arc(cr, 38, 32, 12, 0, 2 * std::numbers::pi);
    SetColor(cr, {1, 0.9, 0});
    cairo_fill(cr);
  } else if (language == "Spanish") {
    band(0, 0, 96, 64, {0.67, 0.08, 0.11});
    // The middle band takes 32 of the 64 rows, leaving stripes of 16 above and below in the colour
    // beneath.
    band(0, 16, 96, 32, {0.95, 0.75, 0});
  } else {
    throw std::runtime_error("no flag for \"" + language + "\"");
  }
  canvas.Save(file);
}

}  // namespace contentgen
