// Cairo drawing helpers of the content generator: colours, a canvas that writes a PNG, shapes.
// Each canvas is used by one thread; Cairo image surfaces share no state.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string_view>

namespace contentgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

Rgb ParseHex(std::string_view hex);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scale(Rgb c, double f);
Rgb Desaturate(Rgb c, double amount);

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  [[nodiscard]] cairo_t* Context() const { return cr_; }
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  // Writes the PNG (creating folders); throws on failure.
  void Save(const std::filesystem::path& file) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fill the current path with `fill`, then outline it with `line`.
void FillStroke(cairo_t* cr, Rgb fill, Rgb line, double width, double alpha = 1.0);
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points);

}  // namespace contentgen
