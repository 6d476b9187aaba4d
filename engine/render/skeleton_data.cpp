/*
 * Builds skeleton data from a JSON document: first the bones with their pictures, then the
 * animations, whose timelines find their bones by name. One Reader goes through all the steps and
 * keeps the first error. Some failures end a step at once with no result, while a bad number only
 * marks the reader failed and lets reading go on with a fallback. FromJson therefore checks the
 * reader's flag as well as the results, and returns either complete data or null.
 */
#include "engine/render/skeleton_data.h"
#include "engine/platform/atomic_file.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

int SkeletonData::FindBone(std::string_view name) const {
  // With duplicate names the first bone wins, for parents and timelines alike.
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

const AnimationData* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

namespace {

// Carries the error state through one load. It refers to the caller's source name and error
// string, so it must not outlive the call; the error string may be null.
struct Reader {
  const std::string& source;
  std::string* error;
  bool ok = true;

  bool Fail(const std::string& field, const std::string& what) {
    // Only the first failure is written; later ones may merely follow from it.
    if (ok && error) *error = source + ": field '" + field + "' " + what;
    ok = false;
    return false;
  }
  float Number(const nlohmann::json& obj, const char* key, float fallback,
               const std::string& where) {
    auto it = obj.find(key);
    // A missing key is not an error and gives the fallback; a key of the wrong type gives it too,
    // but fails the reader.
    if (it == obj.end()) return fallback;
    if (!it->is_number()) {
      Fail(where + "." + key, "is not a number");
      return fallback;
    }
    return it->get<float>();
  }
  // A number an int holds (a fraction is cut); read as double, since a float cannot hold
  // every int.
  int Integer(const nlohmann::json& obj, const char* key, int fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) {
      Fail(where + "." + key, "is not a number");
      return fallback;
    }
    const double value = it->get<double>();
    // Casting a double outside int's range is undefined, so the range is checked first. The bounds
    // lie one beyond the limits because the cast cuts the fraction: 2147483647.5 still fits,
    // 2147483648 does not. Written as a negation, the test also turns away NaN.
    if (!(value > std::numeric_limits<int>::min() - 1.0 &&
          value < std::numeric_limits<int>::max() + 1.0)) {
      Fail(where + "." + key, "is out of range");
      return fallback;
    }
    return static_cast<int>(value);
  }
  // The keyframes under `key` of a bone's timeline, each an array of `width` numbers; none
  // (and the reader failed) when an entry is not.
  std::vector<std::vector<float>> Keys(const nlohmann::json& timeline, const char* key,
                                       size_t width, const std::string& where) {
    std::vector<std::vector<float>> out;
    if (!timeline.contains(key)) return out;
    for (const auto& k : timeline[key]) {
      if (!k.is_array() || k.size() != width) {
        Fail(where + "." + key, "needs entries of " + std::to_string(width) + " numbers");
        // Drops the keys already read as well. The caller sees the same empty list as for a
        // missing key, so it has to look at `ok` to tell them apart.
        return {};
      }
      std::vector<float> v;
      for (const auto& n : k) {
        if (!n.is_number()) {
          Fail(where + "." + key, "holds a non-number");
          return {};
        }
        v.push_back(n.get<float>());
      }
      out.push_back(v);
    }
    return out;
  }
};

// Bone `i` of "bones"; its parent must be an earlier bone of `data`. None when its name,
// parent or part cannot be read (a bad number only fails the reader).
std::optional<BoneData> ReadBone(Reader& r, const nlohmann::json& b, size_t i,
                                 const SkeletonData& data, const std::string& partsDir) {
  const std::string where = "bones[" + std::to_string(i) + "]";
  // The order of the tests matters: operator[] on a const JSON object needs the key to exist.
  if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) {
    r.Fail(where + ".name", "is missing or not a string");
    return std::nullopt;
  }
  BoneData bone;
  bone.name = b["name"].get<std::string>();
  if (b.contains("parent")) {
    if (!b["parent"].is_string()) {
      r.Fail(where + ".parent", "is not a string");
      return std::nullopt;
    }
    // `data` holds only the bones read so far, so a bone can name neither itself nor a later one.
    // This rules out cycles and gives Skeleton::Apply the parent-first order it relies on.
    bone.parent = data.FindBone(b["parent"].get<std::string>());
    if (bone.parent < 0) {
      r.Fail(where + ".parent", "names no earlier bone");
      return std::nullopt;
    }
  }
  // A bad number here does not end the bone; FromJson sees the failed reader and discards
  // everything.
  bone.position = {r.Number(b, "x", 0, where), r.Number(b, "y", 0, where)};
  bone.rotation = r.Number(b, "rotation", 0, where);
  bone.scale = {r.Number(b, "scaleX", 1, where), r.Number(b, "scaleY", 1, where)};
  // Without a drawOrder, bones are drawn in the order of the file.
  bone.drawOrder = r.Integer(b, "drawOrder", static_cast<int>(i), where);
  if (b.contains("part")) {
    if (!b["part"].is_string()) {
      r.Fail(where + ".part", "is not a string");
      return std::nullopt;
    }
    const std::string path = partsDir + "/" + b["part"].get<std::string>();
    auto texture = Texture::LoadPng(path);
    if (!texture) {
      r.Fail(where + ".part", "cannot be read from " + path);
      return std::nullopt;
    }
    bone.part = std::make_shared<Sprite>(
        texture, r.Number(b, "pixelsPerUnit", 100, where),
        Vec2{r.Number(b, "pivotX", 0.5f, where), r.Number(b, "pivotY", 0.5f, where)});
  }
  return bone;
}

// The timeline of bone `boneName` in an animation; none when it names no bone of `data` or
// holds a bad key. `duration` grows to the last key.
std::optional<BoneTimeline> ReadTimeline(Reader& r, const nlohmann::json& tl,
                                         const std::string& boneName, const SkeletonData& data,
                                         const std::string& animation, float& duration) {
  const std::string where = animation + ".bones." + boneName;
  BoneTimeline timeline;
  timeline.bone = data.FindBone(boneName);
  if (timeline.bone < 0) {
    r.Fail(where, "names no bone");
    return std::nullopt;
  }
  // Each entry begins with its time: [time, degrees] for rotate, [time, x, y] for translate and
  // scale.
  for (const auto& k : r.Keys(tl, "rotate", 2, where)) timeline.rotate.push_back({k[0], k[1]});
  for (const auto& k : r.Keys(tl, "translate", 3, where))
    timeline.translate.push_back({k[0], {k[1], k[2]}});
  for (const auto& k : r.Keys(tl, "scale", 3, where))
    timeline.scale.push_back({k[0], {k[1], k[2]}});
  if (!r.ok) return std::nullopt;
  // Play time is wrapped or clamped to the duration, so keys beyond it would never be reached. A
  // stated duration of 1 with a key at 1.5 becomes 1.5; a stated 2 stays 2, and the last values
  // hold until the end.
  for (const auto& k : timeline.rotate) duration = std::max(duration, k.time);
  for (const auto& k : timeline.translate) duration = std::max(duration, k.time);
  for (const auto& k : timeline.scale) duration = std::max(duration, k.time);
  return timeline;
}

// Animation `name`: its duration and one timeline per bone it moves; none when a timeline
// cannot be read.
std::optional<AnimationData> ReadAnimation(Reader& r, const std::string& name,
                                           const nlohmann::json& anim, const SkeletonData& data) {
  const std::string where = "animations." + name;
  AnimationData a;
  a.name = name;
  a.duration = r.Number(anim, "duration", 0, where);
  // An animation without bones is accepted and shows the setup pose for its duration.
  if (anim.contains("bones") && anim["bones"].is_object()) {
    for (const auto& [boneName, tl] : anim["bones"].items()) {
      auto timeline = ReadTimeline(r, tl, boneName, data, where, a.duration);
      if (!timeline) return std::nullopt;
      a.timelines.push_back(std::move(*timeline));
    }
  }
  return a;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& doc,
                                                     const std::string& partsDir,
                                                     const std::string& sourceName,
                                                     std::string* error) {
  Reader r{sourceName, error};
  auto data = std::make_shared<SkeletonData>();
  if (!doc.is_object() || !doc.contains("bones") || !doc["bones"].is_array()) {
    r.Fail("bones", "is missing or not an array");
    return nullptr;
  }
  const auto& bones = doc["bones"];
  for (size_t i = 0; i < bones.size() && r.ok; ++i) {
    auto bone = ReadBone(r, bones[i], i, *data, partsDir);
    if (!bone) break;
    data->bones.push_back(std::move(*bone));
  }
  // Needed besides the break above, since a bone with a bad number is still returned and added.
  if (!r.ok) return nullptr;

  if (doc.contains("animations")) {
    if (!doc["animations"].is_object()) {
      r.Fail("animations", "is not an object");
      return nullptr;
    }
    for (const auto& [name, anim] : doc["animations"].items()) {
      auto animation = ReadAnimation(r, name, anim, *data);
      if (!animation) return nullptr;
      data->animations.push_back(std::move(*animation));
    }
  }
  // Catches a bad duration in an animation without timelines, which ReadAnimation still returns.
  if (!r.ok) return nullptr;
  return data;
}

std::shared_ptr<SkeletonData> SkeletonData::LoadFile(const std::string& path, std::string* error) {
  const FileRead read = ReadRegularFile(path);
  if (!read.Ok()) {
    if (error) *error = read.error;
    return nullptr;
  }
  // The false turns exceptions off, so broken JSON comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = path + ": not valid JSON";
    return nullptr;
  }
  // Part pictures are looked up beside the skeleton file: "rigs/hero.json" gives "rigs", and a
  // bare "hero.json" gives ".".
  std::string dir =
      path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  if (dir.empty()) dir = ".";
  return FromJson(doc, dir, path, error);
}

}  // namespace engine
