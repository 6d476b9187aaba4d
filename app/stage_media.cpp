/*
 * Reads the stage's looks, icons and pictures from disk. Figures and the slot placeholder share
 * ReadLooks, which turns a figure file into a map from look name to skeleton. A failure costs only
 * the piece concerned: an unusable figure file gives an empty map, and a skeleton that fails to
 * load is left out with a warning.
 */
#include "app/stage_media.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <utility>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "game/content/figure_skeleton.h"

namespace fs = std::filesystem;

namespace {

// The looks a figure file names, each skeleton file relative to it.
StageMedia::Looks ReadLooks(const fs::path& figureFile) {
  StageMedia::Looks looks;
  const fs::path figureDir = figureFile.parent_path();
  const engine::FileRead read = engine::ReadRegularFile(figureFile);
  if (!read.Ok()) {
    engine::Log::Warning("[StageScene] {}: no figure.json; the figure has bare looks",
                         figureDir.string());
    return looks;
  }
  // Parsing without exceptions marks bad JSON as discarded, which has to be tested before the keys
  // are looked up.
  const nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
  if (doc.is_discarded() || !doc.contains("looks") || !doc["looks"].is_object()) {
    engine::Log::Warning("[StageScene] {}: looks: not an object", figureFile.string());
    return looks;
  }
  for (const auto& [look, file] : doc["looks"].items()) {
    if (!file.is_string()) continue;
    std::string error;
    // In figures/a/figure.json the entry "idle.json" means figures/a/idle.json.
    auto skeleton = FigureSkeleton::Load((figureDir / file.get<std::string>()).string(), &error);
    if (skeleton)
      looks[look] = std::move(skeleton);
    else
      engine::Log::Warning("[StageScene] {}", error);
  }
  return looks;
}

}  // namespace

StageMedia::Looks GeneratedStageMedia::FigureLooks(const std::string& id) const {
  return ReadLooks(contentDir_ / "figures" / id / "figure.json");
}

StageMedia::Looks GeneratedStageMedia::PlaceholderLooks(const std::string& figureFile) const {
  return ReadLooks(figureFile);
}

StageMedia::Icons GeneratedStageMedia::PanelIcons() const {
  Icons icons;
  const fs::path ui = contentDir_ / "ui";
  // An icon that does not load gets no entry, so users of the map must allow for a missing key.
  for (const auto& [name, file] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BtnRemove", "buttons/BtnRemove.png"},
           {"Muted", "buttons/BtnMuteOff.png"},
           {"Audible", "buttons/BtnMuteOn.png"},
           {"SoloOff", "buttons/BtnHeadphoneOff.png"},
           {"SoloOn", "buttons/BtnHeadphoneOn.png"},
           {"Gauge", "life_gauge.png"}})
    if (auto sprite = engine::Sprite::LoadPng((ui / file).string())) icons[name] = sprite;
  return icons;
}

std::shared_ptr<engine::Sprite> GeneratedStageMedia::Picture(const PictureRef& ref,
                                                             float pixelsPerUnit) const {
  // An unset reference gives null. At 100 pixels per unit a picture 200 pixels wide spans 2 units.
  return ref.IsSet() ? engine::Sprite::LoadPng(ref.path, pixelsPerUnit) : nullptr;
}
