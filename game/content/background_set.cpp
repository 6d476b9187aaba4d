/*
 * Loads the stage pictures and positions and finds a theme's record by its style. Load fills the
 * set step by step and calls Find on it while it grows, first to refuse a repeated theme and then,
 * after the loop, to refuse a missing one.
 */
#include "game/content/background_set.h"

#include <fmt/format.h>

#include "game/content/content_fields.h"

const BackgroundData* BackgroundSet::Find(GameStyle style) const {
  for (const BackgroundData& data : backgroundDatas) {
    if (data.Style == style) return &data;
  }
  return nullptr;
}

BackgroundSet BackgroundSetLoader::Load(const std::filesystem::path& file,
                                        const std::filesystem::path& mediaDir) {
  const JsonDocument document = ReadJsonFile(file);
  const FieldReader root(document);
  BackgroundSet set;
  const FieldReader list = root.Child("backgroundDatas");
  for (const FieldReader& entry : list.Elements()) {
    BackgroundData data;
    const FieldReader style = entry.Child("Style");
    data.Style = ReadGameStyle(style);
    // The new record is not in the set yet, so a match can only be an earlier one.
    if (set.Find(data.Style))
      style.Fail(fmt::format("{} is dressed twice", GameStyleName(data.Style)));
    data.Normal.path = ReadMediaPath(entry.Child("Normal"), mediaDir);
    data.Kick.path = ReadMediaPath(entry.Child("Kick"), mediaDir);
    const FieldReader light = entry.Child("Light");
    data.Light.picture.path = ReadMediaPath(light.Child("picture"), mediaDir);
    // The light's position may be left out and is then 0, 0; the speakers' coordinates below have
    // no such default.
    data.Light.x = static_cast<float>(light.NumberOr("x", 0));
    data.Light.y = static_cast<float>(light.NumberOr("y", 0));
    set.backgroundDatas.push_back(std::move(data));
  }
  // Together with the repeat check this leaves exactly one record for each style in
  // kAllGameStyles, so Find does not answer null for those.
  for (GameStyle style : kAllGameStyles) {
    if (!set.Find(style)) list.Fail(fmt::format("misses the theme {}", GameStyleName(style)));
  }
  set.speaker.path = ReadMediaPath(root.Child("speaker"), mediaDir);
  for (const FieldReader& point : root.Child("speakers").Elements()) {
    set.speakers.push_back({static_cast<float>(point.Child("x").Number()),
                            static_cast<float>(point.Child("y").Number())});
  }
  set.Mode3SplitObject.path = ReadMediaPath(root.Child("Mode3SplitObject"), mediaDir);
  return set;
}
