// The stage dressing of content/backgrounds.json: per theme its background, kick-flash picture
// and light, and the shared loudspeakers and battle split line. Loaded once on the main thread.
#pragma once

#include <filesystem>
#include <vector>

#include "game/content/asset_ref.h"
#include "game/content/game_style.h"

struct BackgroundData {
  GameStyle Style = GameStyle::Normal;
  PictureRef Normal;  // the theme's background
  PictureRef Kick;    // the flash picture that pulses on kicks
  struct LightObject {
    PictureRef picture;
    float x = 0, y = 0;
  } Light;
};

struct BackgroundSet {
  std::vector<BackgroundData> backgroundDatas;  // one per theme
  PictureRef speaker;
  struct Point {
    float x = 0, y = 0;
  };
  std::vector<Point> speakers;  // positions of the loudspeakers of the default themes
  PictureRef Mode3SplitObject;  // the line between the battle's two sides

  [[nodiscard]] const BackgroundData* Find(GameStyle style) const;
};

class BackgroundSetLoader {
 public:
  [[nodiscard]] static BackgroundSet Load(const std::filesystem::path& file,
                                          const std::filesystem::path& mediaDir);
};
