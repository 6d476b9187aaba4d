/*
 * Rewrites the rich-text tags of log texts, either to nothing or to terminal sequences. Both
 * public functions run the same scanner, Render, which asks ParseTag at each '<' and hands a
 * recognised tag to a callback. The callback of StripMarkup writes nothing; that of MarkupToAnsi
 * tracks the open styles and writes the resulting style out in full.
 */
#include "engine/platform/log_markup.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace engine {
namespace {

struct NamedColour {
  std::string_view name;
  std::string_view sgr;
};

// The names rich-text markup knows, as the nearest of the terminal's sixteen colours.
constexpr std::array<NamedColour, 17> kNamed{{
    {"black", "30"},
    {"red", "31"},
    {"green", "32"},
    {"olive", "33"},
    {"navy", "34"},
    {"purple", "35"},
    {"teal", "36"},
    {"grey", "37"},
    {"gray", "37"},
    {"orange", "38;5;208"},
    {"lime", "92"},
    {"yellow", "93"},
    {"blue", "94"},
    {"magenta", "95"},
    {"cyan", "96"},
    {"white", "97"},
    {"brown", "38;5;130"},
}};

// from_chars stops quietly at the first character it cannot use, so the end check is what makes
// "3g" a nullopt and not 3. Empty digits fail through ec.
std::optional<int> Hex(std::string_view digits) {
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The SGR parameters of a colour value: a name, #rgb, #rrggbb or #rrggbbaa (alpha ignored).
std::optional<std::string> ColourSgr(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  for (const auto& named : kNamed)
    if (named.name == value) return std::string(named.sgr);
  if (value.empty() || value.front() != '#') return std::nullopt;
  value.remove_prefix(1);
  if (value.size() == 3) {
    // Each digit is doubled and the long form parsed in its place: #3c6 becomes #33cc66, which
    // gives "38;2;51;204;102".
    const std::string wide{value[0], value[0], value[1], value[1], value[2], value[2]};
    return ColourSgr("#" + wide);
  }
  if (value.size() != 6 && value.size() != 8) return std::nullopt;
  const auto r = Hex(value.substr(0, 2));
  const auto g = Hex(value.substr(2, 2));
  const auto b = Hex(value.substr(4, 2));
  // The alpha digits add nothing to the result but must still parse, or the whole colour is
  // refused.
  if (!r || !g || !b || (value.size() == 8 && !Hex(value.substr(6, 2)))) return std::nullopt;
  return fmt::format("38;2;{};{};{}", *r, *g, *b);
}

enum class Tag { None, OpenColour, CloseColour, OpenBold, CloseBold, OpenItalic, CloseItalic };

struct ParsedTag {
  Tag tag = Tag::None;
  std::string sgr;  // OpenColour: its parameters
  size_t length = 0;
};

// `at` must start with the '<', which the inner text leaves out while the length counts both
// brackets: "<b>" has its '>' at 2, so inner is "b" and length 3.
ParsedTag ParseTag(std::string_view at) {
  const size_t close = at.find('>');
  if (close == std::string_view::npos) return {};
  const std::string_view inner = at.substr(1, close - 1);
  const size_t length = close + 1;
  if (inner == "/color") return {Tag::CloseColour, {}, length};
  if (inner == "b") return {Tag::OpenBold, {}, length};
  if (inner == "/b") return {Tag::CloseBold, {}, length};
  if (inner == "i") return {Tag::OpenItalic, {}, length};
  if (inner == "/i") return {Tag::CloseItalic, {}, length};
  constexpr std::string_view kColour = "color=";
  // A colour that ColourSgr refuses falls through to Tag::None, so the tag stays visible in the
  // text.
  if (inner.starts_with(kColour))
    if (auto sgr = ColourSgr(inner.substr(kColour.size()))) return {Tag::OpenColour, *sgr, length};
  return {};
}

// Walks `text`, copying what is not markup and handing each tag to `onTag`.
template <typename OnTag>
std::string Render(std::string_view text, OnTag onTag) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const ParsedTag parsed = ParseTag(text.substr(i));
      if (parsed.tag != Tag::None) {
        onTag(parsed, out);
        i += parsed.length;
        continue;
      }
    }
    // After an unrecognised '<' just that one character is copied, so a tag right behind it is
    // still found: "<<b>" gives a literal '<' and then a bold tag.
    out += text[i++];
  }
  return out;
}

}  // namespace

std::string StripMarkup(std::string_view text) {
  return Render(text, [](const ParsedTag&, std::string&) {});
}

std::string MarkupToAnsi(std::string_view text, std::string_view base) {
  std::vector<std::string> colours;  // the open colour tags, innermost last
  bool bold = false;
  bool italic = false;
  // The whole style is rebuilt from a reset, since SGR has no code for going back to the previous
  // colour. In "<color=red>a<color=lime>b</color>c" the close pops "92" and leaves "31" on top, so
  // c is red again.
  auto state = [&] {
    std::string sgr = "\x1b[0m";
    sgr += base;
    if (bold) sgr += "\x1b[1m";
    if (italic) sgr += "\x1b[3m";
    if (!colours.empty()) sgr += "\x1b[" + colours.back() + "m";
    return sgr;
  };
  return Render(text, [&](const ParsedTag& parsed, std::string& out) {
    switch (parsed.tag) {
      case Tag::OpenColour:
        colours.push_back(parsed.sgr);
        break;
      case Tag::CloseColour:
        // A close with no colour open changes nothing, though the current style is still written
        // again below.
        if (!colours.empty()) colours.pop_back();
        break;
      case Tag::OpenBold:
      case Tag::CloseBold:
        bold = parsed.tag == Tag::OpenBold;
        break;
      case Tag::OpenItalic:
      case Tag::CloseItalic:
        italic = parsed.tag == Tag::OpenItalic;
        break;
      case Tag::None:
        return;
    }
    out += state();
  });
}

}  // namespace engine
