#include "game/content/figure_skeleton.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Width and height from a PNG's header chunk; none when the file is no PNG.
bool PngSize(const fs::path& file, int& width, int& height) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                              '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return false;
  auto be32 = [&](size_t at) {
    return static_cast<int>((uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
                            (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]});
  };
  width = be32(16);
  height = be32(20);
  return width > 0 && height > 0;
}

// Value of a [time, value] track at `t` (linear, clamped); `fallback` for an empty track.
float Sample(const json& track, float t, float fallback) {
  if (!track.is_array() || track.empty()) return fallback;
  const auto key = [&](size_t i) {
    return std::pair{track[i].at(0).get<float>(), track[i].at(1).get<float>()};
  };
  if (t <= key(0).first) return key(0).second;
  for (size_t i = 1; i < track.size(); ++i) {
    const auto [t1, v1] = key(i);
    if (t <= t1) {
      const auto [t0, v0] = key(i - 1);
      return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
    }
  }
  return key(track.size() - 1).second;
}

// Pairs two scalar tracks into [time, a, b] keys at the union of their times.
json PairTracks(const json& a, const json& b, float fallback, float scale) {
  std::set<float> times;
  for (const json* track : {&a, &b})
    if (track->is_array())
      for (const auto& k : *track) times.insert(k.at(0).get<float>());
  json out = json::array();
  for (float t : times)
    out.push_back({t, Sample(a, t, fallback) * scale, Sample(b, t, fallback) * scale});
  return out;
}

// A bone's drawOrder: any number an int holds (a fraction is cut), 0 when absent.
int DrawOrder(const json& bone) {
  const auto it = bone.find("drawOrder");
  if (it == bone.end()) return 0;
  const std::string field = "bones." + bone.at("name").get<std::string>() + ".drawOrder";
  if (!it->is_number()) throw std::runtime_error(field + ": is not a number");
  const double order = it->get<double>();
  if (!(order > std::numeric_limits<int>::min() - 1.0 &&
        order < std::numeric_limits<int>::max() + 1.0))
    throw std::runtime_error(field + ": " + it->dump() + " is out of range");
  return static_cast<int>(order);
}

json Convert(const json& doc, const fs::path& dir) {
  const float ppu = doc.value("pixelsPerUnit", 100.0f);
  json out;
  out["bones"] = json::array();
  for (const auto& b : doc.at("bones")) {
    json bone;
    bone["name"] = b.at("name");
    if (const std::string parent = b.value("parent", ""); !parent.empty()) bone["parent"] = parent;
    const auto offset = b.value("offset", std::vector<float>{0, 0});
    bone["x"] = offset.at(0) / ppu;
    bone["y"] = offset.at(1) / ppu;
    bone["drawOrder"] = DrawOrder(b);
    if (const std::string image = b.value("image", ""); !image.empty()) {
      int w = 0, h = 0;
      if (!PngSize(dir / image, w, h))
        throw std::runtime_error("bones." + b.at("name").get<std::string>() + ".image: " + image +
                                 " is not a readable PNG");
      const auto pivot = b.value("pivot", std::vector<float>{0, 0});
      bone["part"] = image;
      bone["pixelsPerUnit"] = ppu;
      bone["pivotX"] = pivot.at(0) / static_cast<float>(w);
      bone["pivotY"] = 1.0f - pivot.at(1) / static_cast<float>(h);
    }
    out["bones"].push_back(std::move(bone));
  }
  out["animations"] = json::object();
  if (doc.contains("animations")) {
    for (const auto& [name, anim] : doc.at("animations").items()) {
      json a;
      a["duration"] = anim.value("duration", 0.0f);
      a["bones"] = json::object();
      if (anim.contains("bones")) {
        for (const auto& [boneName, channels] : anim.at("bones").items()) {
          json tl = json::object();
          if (channels.contains("rotate")) tl["rotate"] = channels.at("rotate");
          const json none = json::array();
          if (channels.contains("x") || channels.contains("y"))
            tl["translate"] =
                PairTracks(channels.value("x", none), channels.value("y", none), 0.0f, 1.0f / ppu);
          if (channels.contains("scaleX") || channels.contains("scaleY"))
            tl["scale"] = PairTracks(channels.value("scaleX", none), channels.value("scaleY", none),
                                     1.0f, 1.0f);
          a["bones"][boneName] = std::move(tl);
        }
      }
      out["animations"][name] = std::move(a);
    }
  }
  // Figures start in "idle"; a look drawn without one (the slot placeholder) rests in its pose.
  if (!out["animations"].contains("idle"))
    out["animations"]["idle"] = {{"duration", 1.0}, {"bones", json::object()}};
  return out;
}

}  // namespace

std::shared_ptr<engine::SkeletonData> FigureSkeleton::Load(const std::string& path,
                                                           std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = path + ": cannot be read";
    return nullptr;
  }
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bones")) {
    if (error) *error = path + ": bones: missing or not JSON";
    return nullptr;
  }
  try {
    const fs::path dir = fs::path(path).parent_path();
    return engine::SkeletonData::FromJson(Convert(doc, dir), dir.string(), path, error);
  } catch (const std::exception& e) {
    if (error) *error = path + ": " + e.what();
    return nullptr;
  }
}
