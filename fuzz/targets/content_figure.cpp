// A character's figure.json as the stage reads it into its figure and slot templates. Its looks
// may name "look.json" (a valid look), "part.png" or anything else beside it; paths out of the
// folder are left alone (the content is read from the game's own folder). Whatever the file
// holds, both templates read it alike: either both are built or neither is.
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

#include "engine/backend/headless/headless_runner.h"
#include "fuzz/fuzz_support.h"
#include "game/scene/stage_templates.h"

namespace {

constexpr std::array<unsigned char, 71> kPartPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0x0f, 0x05, 0x0c, 0x30, 0x06, 0x00, 0x8f, 0x82, 0x0f, 0xf1, 0x3c, 0xa5, 0x56, 0x51, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

constexpr std::string_view kLook =
    R"({"pixelsPerUnit": 100, "bones": [{"name": "root"},
        {"name": "body", "parent": "root", "image": "part.png", "pivot": [1, 1], "offset": [0, 5]}],
        "animations": {"idle": {"duration": 1, "bones": {"body": {"rotate": [[0, 0], [1, 5]]}}},
                       "dance": {"duration": 0.5, "bones": {"body": {"y": [[0, 0], [0.5, 2]]}}}}})";

// True when every look names a file inside the figure's folder.
bool StaysInFolder(std::string_view text) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("looks")) return true;
  const auto& looks = doc["looks"];
  if (!looks.is_object()) return true;
  for (const auto& [name, file] : looks.items()) {
    (void)name;
    if (!file.is_string()) continue;
    const std::string path = file.get<std::string>();
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  static engine::HeadlessRunner runner;
  static const bool filesWritten = [] {
    fuzz::Scratch::Write("part.png",
                         {reinterpret_cast<const char*>(kPartPng.data()), kPartPng.size()});
    fuzz::Scratch::Write("look.json", kLook);
    return true;
  }();
  (void)filesWritten;
  const std::string_view text = fuzz::Text(data, size);
  if (!StaysInFolder(text)) return 0;
  const std::string file = fuzz::Scratch::Write("figure.json", text).string();

  engine::Scene& scene = runner.GetScene();
  const bool figure = LoadFigureTemplate(scene, file) != nullptr;
  const bool slot = LoadPlaceholderTemplate(scene, file) != nullptr;
  fuzz::Check(figure == slot, "the figure and the slot read the file alike");
  scene.Clear();
  return 0;
}
