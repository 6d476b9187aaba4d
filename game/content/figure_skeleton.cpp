/*
 * Converts a figure's look from pixel-based JSON into the unit-based form the engine's skeleton
 * reader takes, in memory. Load reads and parses the file, Convert walks bones and animations, and
 * the result goes to the engine. Offsets and movement are divided by pixelsPerUnit, pivots become
 * fractions of the picture, and separate x and y tracks are merged into pairs. Helpers signal bad
 * data by throwing, with a dotted field path carried down as `where`; Load turns that into a null
 * result and an error text.
 */
#include "game/content/figure_skeleton.h"
#include "engine/platform/atomic_file.h"
#include "engine/render/picture_header.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Width and height from a picture's header; false when the file is no picture within the
// limits a picture may have.
bool PngSize(const fs::path& file, int& width, int& height) {
  // The start of the file is enough for the size, so the picture is not decoded.
  const engine::FileRead head = engine::ReadFileStart(file, engine::kPngHeaderBytes);
  if (!head.Ok()) return false;
  const auto size = engine::ReadPictureHeader(
      std::span(reinterpret_cast<const std::uint8_t*>(head.bytes.data()), head.bytes.size()));
  if (!size) return false;
  width = size->width;
  height = size->height;
  return true;
}

// Every value is checked before it is read, so a look of the wrong shape fails with the field
// it names ("bones.head.offset", "animations.idle.bones.head.x") instead of a JSON error.
[[noreturn]] void Refuse(const std::string& field, const std::string& why) {
  // The file name is left out here; Load puts it in front when it catches this.
  throw std::runtime_error(field + ": " + why);
}

// An empty `where` means the top level, so the key stands alone without a leading dot.
std::string Field(const std::string& where, const char* key) {
  return where.empty() ? key : where + "." + key;
}

// The fallback is for an absent key alone; a null is present and is refused as not a number.
float Number(const json& obj, const char* key, float fallback, const std::string& where) {
  const auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number()) Refuse(Field(where, key), "is not a number");
  return it->get<float>();
}

// Absent and "" look the same to callers, which use that to treat an empty parent or image as
// none.
std::string Text(const json& obj, const char* key, const std::string& where) {
  const auto it = obj.find(key);
  if (it == obj.end()) return "";
  if (!it->is_string()) Refuse(Field(where, key), "is not a string");
  return it->get<std::string>();
}

// An [x, y] pair of pixels, [0, 0] when absent.
std::array<float, 2> Pixels(const json& obj, const char* key, const std::string& where) {
  const auto it = obj.find(key);
  if (it == obj.end()) return {0, 0};
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    Refuse(Field(where, key), "is not a pair of numbers");
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// A bone's drawOrder: any number an int holds (a fraction is cut), 0 when absent.
int DrawOrder(const json& bone, const std::string& where) {
  const auto it = bone.find("drawOrder");
  if (it == bone.end()) return 0;
  const std::string field = Field(where, "drawOrder");
  if (!it->is_number()) Refuse(field, "is not a number");
  const double order = it->get<double>();
  // The cast cuts toward zero, so the limits are one wider and exclusive: 2147483647.5 becomes
  // 2147483647, while 2147483648 is refused. The check must precede the cast, which is undefined
  // for values out of range.
  if (!(order > std::numeric_limits<int>::min() - 1.0 &&
        order < std::numeric_limits<int>::max() + 1.0))
    Refuse(field, it->dump() + " is out of range");
  return static_cast<int>(order);
}

// A channel's [time, value] keys, empty when absent.
const json& Track(const json& channels, const char* key, const std::string& where) {
  // Static because the function returns a reference, which has to stay valid after the call.
  static const json kNoKeys = json::array();
  const auto it = channels.find(key);
  if (it == channels.end()) return kNoKeys;
  const auto isKey = [](const json& k) {
    return k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number();
  };
  if (!it->is_array() || !std::all_of(it->begin(), it->end(), isKey))
    Refuse(Field(where, key), "is not a list of [time, value] keys");
  return *it;
}

// Value of a checked track at `t` (linear, clamped); `fallback` for an empty track.
float Sample(const json& track, float t, float fallback) {
  if (track.empty()) return fallback;
  const auto key = [&](size_t i) {
    return std::pair{track[i][0].get<float>(), track[i][1].get<float>()};
  };
  // Before the first key its value holds, as the last key's does after the end. When two keys
  // share a time, the earlier one gives the value at that time.
  if (t <= key(0).first) return key(0).second;
  for (size_t i = 1; i < track.size(); ++i) {
    const auto [t1, v1] = key(i);
    if (t <= t1) {
      const auto [t0, v0] = key(i - 1);
      // Keys [0, 0] and [1, 10] at t = 0.25 give 0 + 10 * 0.25 / 1 = 2.5.
      return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    }
  }
  return key(track.size() - 1).second;
}

// Pairs two checked scalar tracks into [time, a, b] keys at the union of their times.
json PairTracks(const json& a, const json& b, float fallback, float scale) {
  // The set sorts the times and drops repeats. With x keys [0, 0], [1, 10], a y key [0.5, 20] and
  // scale 0.01, the times are 0, 0.5, 1 and the result is [0, 0, 0.2], [0.5, 0.05, 0.2], [1, 0.1,
  // 0.2]. A track with no keys contributes `fallback` throughout.
  std::set<float> times;
  for (const json* track : {&a, &b})
    for (const auto& k : *track) times.insert(k[0].get<float>());
  json out = json::array();
  for (float t : times)
    out.push_back({t, Sample(a, t, fallback) * scale, Sample(b, t, fallback) * scale});
  return out;
}

// Returns its argument so the check can wrap a lookup inside a loop header.
const json& Object(const json& value, const std::string& field) {
  if (!value.is_object()) Refuse(field, "is not an object");
  return value;
}

// Errors use the bone's index until its name is known to be a string, then the name.
json ConvertBone(const json& b, size_t index, float ppu, const fs::path& dir) {
  const std::string at = "bones[" + std::to_string(index) + "]";
  Object(b, at);
  const auto name = b.find("name");
  if (name == b.end() || !name->is_string()) Refuse(at + ".name", "is missing or not a string");
  const std::string where = "bones." + name->get<std::string>();
  json bone;
  bone["name"] = *name;
  if (const std::string parent = Text(b, "parent", where); !parent.empty()) bone["parent"] = parent;
  const auto offset = Pixels(b, "offset", where);
  // 50 pixels at 100 pixels per unit become 0.5.
  bone["x"] = offset[0] / ppu;
  bone["y"] = offset[1] / ppu;
  bone["drawOrder"] = DrawOrder(b, where);
  // A bone without an image is valid: it gets a position but none of the picture fields.
  if (const std::string image = Text(b, "image", where); !image.empty()) {
    int w = 0;
    int h = 0;
    if (!PngSize(dir / image, w, h))
      Refuse(Field(where, "image"), image + " is not a readable PNG");
    const auto pivot = Pixels(b, "pivot", where);
    bone["part"] = image;
    bone["pixelsPerUnit"] = ppu;
    // The pivot turns from pixels into a fraction of the picture, and its vertical direction is
    // flipped: y = 50 in a picture 200 high gives 1 - 0.25 = 0.75.
    bone["pivotX"] = pivot[0] / static_cast<float>(w);
    bone["pivotY"] = 1.0f - pivot[1] / static_cast<float>(h);
  }
  return bone;
}

json ConvertAnimation(const json& anim, float ppu, const std::string& where) {
  Object(anim, where);
  json a;
  a["duration"] = Number(anim, "duration", 0.0f, where);
  a["bones"] = json::object();
  // An animation without bones is accepted and keeps its duration with an empty bone set.
  if (!anim.contains("bones")) return a;
  for (const auto& [boneName, channels] : Object(anim.at("bones"), where + ".bones").items()) {
    const std::string track = where + ".bones." + boneName;
    Object(channels, track);
    json tl = json::object();
    // Rotation keys are passed on as authored; the channels below are paired and, for movement,
    // rescaled.
    if (channels.contains("rotate")) tl["rotate"] = channels.at("rotate");
    const json& x = Track(channels, "x", track);
    const json& y = Track(channels, "y", track);
    // One keyed axis is enough; the other is filled with 0, meaning no movement.
    if (!x.empty() || !y.empty()) tl["translate"] = PairTracks(x, y, 0.0f, 1.0f / ppu);
    const json& scaleX = Track(channels, "scaleX", track);
    const json& scaleY = Track(channels, "scaleY", track);
    // Scale is a ratio, so it is not divided by ppu, and an unkeyed axis stays at 1.
    if (!scaleX.empty() || !scaleY.empty()) tl["scale"] = PairTracks(scaleX, scaleY, 1.0f, 1.0f);
    a["bones"][boneName] = std::move(tl);
  }
  return a;
}

json Convert(const json& doc, const fs::path& dir) {
  const float ppu = Number(doc, "pixelsPerUnit", 100.0f, "");
  // Offsets and movement are divided by this, so zero must be stopped before any bone is
  // converted.
  if (!(ppu > 0)) Refuse("pixelsPerUnit", "is not above 0");
  // at() relies on Load having confirmed that "bones" exists.
  const json& bones = doc.at("bones");
  if (!bones.is_array()) Refuse("bones", "is not a list");
  json out;
  out["bones"] = json::array();
  for (size_t i = 0; i < bones.size(); ++i)
    out["bones"].push_back(ConvertBone(bones[i], i, ppu, dir));
  out["animations"] = json::object();
  if (doc.contains("animations")) {
    for (const auto& [name, anim] : Object(doc.at("animations"), "animations").items())
      out["animations"][name] = ConvertAnimation(anim, ppu, "animations." + name);
  }
  // Figures start in "idle"; a look drawn without one (the slot placeholder) rests in its pose.
  if (!out["animations"].contains("idle"))
    out["animations"]["idle"] = {{"duration", 1.0}, {"bones", json::object()}};
  return out;
}

}  // namespace

// Returns null on failure, with the reason in `error` when the caller passed one.
std::shared_ptr<engine::SkeletonData> FigureSkeleton::Load(const std::string& path,
                                                           std::string* error) {
  const engine::FileRead read = engine::ReadRegularFile(path);
  if (!read.Ok()) {
    if (error) *error = read.error;
    return nullptr;
  }
  // With exceptions turned off, bad syntax yields a discarded value, which the next test must
  // catch before the document is used.
  const json doc = json::parse(read.bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bones")) {
    if (error) *error = path + ": bones: missing or not JSON";
    return nullptr;
  }
  try {
    // Bone images are looked up beside the look's own file, and the engine is given the same
    // folder.
    const fs::path dir = fs::path(path).parent_path();
    return engine::SkeletonData::FromJson(Convert(doc, dir), dir.string(), path, error);
  } catch (const std::exception& e) {
    if (error) *error = path + ": " + e.what();
    return nullptr;
  }
}
