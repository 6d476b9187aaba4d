/*
 * Converts single JSON fields into the value types the content loaders share. Each reader takes
 * its raw value from a FieldReader, checks the form, and reports trouble through that reader's
 * Fail, so the error carries the field's path. Nothing is kept between calls.
 */
#include "game/content/content_fields.h"

#include <fmt/format.h>
#include <array>

#include <algorithm>
#include <charconv>

GameStyle ReadGameStyle(const FieldReader& field) {
  const std::string name = field.String();
  const auto style = ParseGameStyle(name);
  if (!style) field.Fail(fmt::format("\"{}\" is not a theme", name));
  return *style;
}

std::vector<GameStyle> ReadGameStyleList(const FieldReader& field) {
  std::vector<GameStyle> styles;
  for (const FieldReader& element : field.Elements()) {
    const GameStyle style = ReadGameStyle(element);
    // The failure is raised on the repeated element, so the path points at the second mention.
    // List order is kept.
    if (std::find(styles.begin(), styles.end(), style) != styles.end()) {
      element.Fail(fmt::format("{} is listed twice", GameStyleName(style)));
    }
    styles.push_back(style);
  }
  return styles;
}

std::vector<std::string> ReadStringList(const FieldReader& field) {
  std::vector<std::string> out;
  for (const FieldReader& element : field.Elements()) out.push_back(element.String());
  return out;
}

// Channels start at 255, so a colour without alpha digits is opaque: "#FF8000" gives 1, about
// 0.502, 0, 1.
ColorRGBA ReadColor(const FieldReader& field) {
  const std::string text = field.String();
  const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#';
  std::array<unsigned, 4> channels = {255, 255, 255, 255};
  bool digitsOk = shapeOk;
  // Pair i starts at character 1 + 2 * i, so 7 characters give three pairs and 9 give four. The
  // loop is skipped when the shape is wrong, which keeps `i` within `channels`.
  for (std::size_t i = 0; digitsOk && 1 + 2 * i < text.size(); ++i) {
    const char* first = text.data() + 1 + 2 * i;
    const auto result = std::from_chars(first, first + 2, channels[i], 16);
    // from_chars succeeds on a partial match: "1G" reads 1 and stops early. Comparing the end
    // pointer refuses it.
    digitsOk = result.ec == std::errc() && result.ptr == first + 2;
  }
  if (!digitsOk) field.Fail(fmt::format(R"("{}" is not a colour "#RRGGBB" or "#RRGGBBAA")", text));
  const auto unit = [&](std::size_t i) { return static_cast<float>(channels[i]) / 255.0f; };
  return {unit(0), unit(1), unit(2), unit(3)};
}

ScreenRect ReadRect(const FieldReader& field) {
  ScreenRect rect;
  rect.x = static_cast<float>(field.Child("x").Number());
  rect.y = static_cast<float>(field.Child("y").Number());
  rect.width = static_cast<float>(field.Child("width").Number());
  rect.height = static_cast<float>(field.Child("height").Number());
  // Zero sizes pass, and x and y may be negative.
  if (rect.width < 0 || rect.height < 0) field.Fail("width and height must not be negative");
  return rect;
}

std::string ReadChoice(const FieldReader& field, std::initializer_list<std::string_view> allowed) {
  std::string value = field.String();
  for (std::string_view option : allowed) {
    if (option == value) return value;
  }
  std::string list;
  for (std::string_view option : allowed) list += (list.empty() ? "" : ", ") + std::string(option);
  // Fail never returns, so no value is needed after it.
  field.Fail(fmt::format("\"{}\" is not one of {}", value, list));
}

std::string ReadMediaPath(const FieldReader& field, const std::filesystem::path& mediaDir) {
  return (mediaDir / field.NonEmptyString()).lexically_normal().string();
}
