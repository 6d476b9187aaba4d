// Parses colours written as in HTML: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits of
// either case) and the common colour names ("red", "teal", ... any case, no "#"). Pure function.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/math.h"

class HtmlColor {
 public:
  HtmlColor() = delete;
  // The colour, or none when the text is no colour. Missing alpha means opaque.
  [[nodiscard]] static std::optional<engine::Color> TryParse(std::string_view text);
};
