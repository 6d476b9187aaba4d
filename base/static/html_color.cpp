/*
 * Turns an HTML colour text into a Color. TryParse branches on the first character: without "#"
 * the text is looked up in kNames, with it the rest is read as hex digits, one or two per channel.
 * Text that fits neither form gives nullopt.
 */
#include "base/static/html_color.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};

// Each value is packed as 0xRRGGBB with no alpha, and the names are matched without regard to
// case.
constexpr std::array<NamedColor, 22> kNames{{
    {"red", 0xFF0000},       {"cyan", 0x00FFFF},    {"blue", 0x0000FF},   {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080},  {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF},   {"white", 0xFFFFFF},   {"silver", 0xC0C0C0}, {"grey", 0x808080},
    {"black", 0x000000},     {"orange", 0xFFA500},  {"brown", 0xA52A2A},  {"maroon", 0x800000},
    {"green", 0x008000},     {"olive", 0x808000},   {"navy", 0x000080},   {"teal", 0x008080},
    {"aqua", 0x00FFFF},      {"magenta", 0xFF00FF},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char matter because tolower is undefined for negative char values, which
  // non-ASCII bytes can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<engine::Color> HtmlColor::TryParse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    for (const NamedColor& named : kNames)
      if (EqualsIgnoreCase(text, named.name))
        return engine::Color::FromBytes(static_cast<uint8_t>(named.rgb >> 16),
                                        static_cast<uint8_t>(named.rgb >> 8),
                                        static_cast<uint8_t>(named.rgb));
    return std::nullopt;
  }
  const std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  // Alpha starts at 255, and three- or six-digit texts never overwrite it.
  std::array<uint8_t, 4> channels{0, 0, 0, 255};
  const size_t perChannel = n <= 4 ? 1 : 2;
  // The allowed lengths give three or four rounds, so `c` stays inside channels: "80FF00" is read
  // as 80, FF, 00.
  for (size_t c = 0; c * perChannel < n; ++c) {
    int value = 0;
    for (size_t k = 0; k < perChannel; ++k) {
      const int d = HexDigit(digits[c * perChannel + k]);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    // A single digit stands for itself repeated: "#F80" is "#FF8800".
    channels[c] = static_cast<uint8_t>(perChannel == 1 ? value * 17 : value);
  }
  return engine::Color::FromBytes(channels[0], channels[1], channels[2], channels[3]);
}
