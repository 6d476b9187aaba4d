/*
 * Provides colour arithmetic on channels from 0 to 1, a canvas that owns its Cairo surface and
 * context, and a few shapes. RoundedRect and Star only add to the current path; nothing shows
 * until the caller fills or strokes it. FillStroke paints that path and clears it, so a shape must
 * be built again before it is used twice. Drawing goes through Context and ends with Save.
 */
#include "picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace contentgen {

Rgb ParseHex(std::string_view hex) {
  unsigned value = 0;
  // The length is tested first, so the reads of seven characters stay in range. "#FFD166" gives
  // about 1.0, 0.82 and 0.4.
  if (hex.size() != 7 || hex[0] != '#' ||
      std::from_chars(hex.data() + 1, hex.data() + 7, value, 16).ec != std::errc()) {
    throw std::runtime_error("bad colour \"" + std::string(hex) + "\"");
  }
  return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
}

Rgb Mix(Rgb a, Rgb b, double t) {
  // t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, double f) {
  // Factors above 1 brighten, and the clamp holds the result in range: 0.8 * 1.6 becomes 1.
  return {std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0),
          std::clamp(c.b * f, 0.0, 1.0)};
}

Rgb Desaturate(Rgb c, double amount) {
  const double grey = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
  return Mix(c, {grey, grey, grey}, amount);
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  // These are defaults for the whole canvas; the shapes drawn later rely on them for soft corners
  // and line ends.
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::Save(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  // Cairo may still hold pending drawing, so it is flushed before the pixels are read.
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png(surface_, file.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

void SetColor(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A larger radius would make the corners overlap. At exactly half the width, the short ends
  // become half circles.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, the first arc would be joined by a line to any earlier point. The
  // straight sides come from Cairo linking each arc to the next.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
  cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 1.5 * std::numbers::pi);
  cairo_close_path(cr);
}

void FillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha) {
  SetColor(cr, fill, alpha);
  cairo_fill_preserve(cr);
  SetColor(cr, line, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up, as y grows downwards, and alternates outer and inner corners; five
    // points give steps of 36 degrees.
    const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / points;
    const double radius = i % 2 == 0 ? outer : inner;
    const double x = cx + radius * std::cos(angle);
    const double y = cy + radius * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
}

}  // namespace contentgen
