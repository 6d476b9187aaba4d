// Typed readers shared by the content loaders: themes, colours, lists, fixed choices.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/content_json.h"
#include "game/content/game_style.h"
#include "game/content/scene_settings.h"

[[nodiscard]] GameStyle ReadGameStyle(const FieldReader& field);
[[nodiscard]] std::vector<GameStyle> ReadGameStyleList(const FieldReader& field);
[[nodiscard]] std::vector<std::string> ReadStringList(const FieldReader& field);
// "#RRGGBB" or "#RRGGBBAA".
[[nodiscard]] ColorRGBA ReadColor(const FieldReader& field);
[[nodiscard]] ScreenRect ReadRect(const FieldReader& field);
// A string that must be one of `allowed`.
[[nodiscard]] std::string ReadChoice(const FieldReader& field,
                                     std::initializer_list<std::string_view> allowed);
// A media path relative to `mediaDir`, resolved.
[[nodiscard]] std::string ReadMediaPath(const FieldReader& field,
                                        const std::filesystem::path& mediaDir);
