// The shared definition of a skeletal figure: a tree of bones in setup pose, each drawing a
// part picture, and named animations of keyframed rotation, position and scale per bone.
// Built in code or read from JSON; shared by every figure that uses it. Immutable after
// loading; main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

struct BoneData {
  std::string name;
  int parent = -1;     // index of an earlier bone, -1 for the root
  Vec2 position;       // setup pose, relative to the parent, world units
  float rotation = 0;  // degrees, counter-clockwise
  Vec2 scale{1, 1};
  std::shared_ptr<Sprite> part;  // drawn at the bone; none for a bare bone
  int drawOrder = 0;             // lower draws first; ties keep bone order
};

// Values are offsets from the setup pose: rotation and position are added, scale multiplies.
struct RotateKey {
  float time;
  float degrees;
};
struct Vec2Key {
  float time;
  Vec2 value;
};

struct BoneTimeline {
  int bone = 0;
  std::vector<RotateKey> rotate;
  std::vector<Vec2Key> translate;
  std::vector<Vec2Key> scale;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<BoneTimeline> timelines;
};

class SkeletonData {
 public:
  std::vector<BoneData> bones;
  std::vector<AnimationData> animations;

  [[nodiscard]] int FindBone(std::string_view name) const;
  [[nodiscard]] const AnimationData* FindAnimation(std::string_view name) const;

  // Reads {"bones": [{"name", "parent", "x", "y", "rotation", "scaleX", "scaleY", "part",
  // "drawOrder", "pixelsPerUnit", "pivotX", "pivotY"}], "animations": {"name": {"duration",
  // "bones": {"bone": {"rotate": [[t, deg]...], "translate": [[t, x, y]...],
  // "scale": [[t, x, y]...]}}}}}; part pictures are PNG paths relative to `partsDir`.
  // Errors name `sourceName` and the field; none is returned then.
  [[nodiscard]] static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& doc,
                                                              const std::string& partsDir,
                                                              const std::string& sourceName,
                                                              std::string* error);
  [[nodiscard]] static std::shared_ptr<SkeletonData> LoadFile(const std::string& path,
                                                              std::string* error);
};

}  // namespace engine
