// Reads a generated figure look (content/README.md "skeleton.json": pixel offsets with y up,
// pixel pivots from the image's top-left, separate x/y/scaleX/scaleY channels) into the
// engine's skeleton data (world units, normalised pivots, translate/scale key pairs).
// Main thread; errors name the file and the field.
#pragma once

#include <memory>
#include <string>

#include "engine/render/skeleton_data.h"

class FigureSkeleton {
 public:
  [[nodiscard]] static std::shared_ptr<engine::SkeletonData> Load(const std::string& path,
                                                                  std::string* error);
};
