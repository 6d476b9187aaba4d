/*
 * Assembles object trees as scene templates for figures, the slot placeholder and the sound
 * player. A description file is first read completely into a FigureFile, skeletons and colours
 * included, and only then turned into scene objects, so a file that fails leaves the scene
 * unchanged. The figure loader copies the result into a recipe for the same builder that code can
 * call directly, while the placeholder loader passes on just two skeletons. Both builders create
 * their look children through one helper, which replaces a missing skeleton with the bare one.
 */
#include "game/scene/stage_templates.h"

#include <optional>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/static/html_color.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/beat_detector.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/render/collider.h"
#include "engine/render/skeleton_animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kit.h"
#include "game/content/figure_skeleton.h"
#include "game/stage/character.h"
#include "game/stage/character_canvas_handle.h"
#include "game/stage/sound_prefab.h"

namespace {

// The panel is laid out in canvas units, a hundred to the world unit: a node left at the
// default size would be a hundred world units wide and cover the whole stage.
constexpr float kCanvasScale = 0.01f;
// Buttons 60 units wide placed every 75 leave gaps of 15. Three steps make the panel 225 by 75
// units, which is 2.25 by 0.75 world units at the canvas scale.
constexpr float kButtonSize = 60;
constexpr float kButtonStep = 75;
constexpr engine::Vec2 kPanelSize{3 * kButtonStep, kButtonStep};

// Adds one look child and picks its starting animation: the preferred one if the skeleton has it,
// otherwise the first in its list, otherwise the component's own default. With the bare skeleton,
// a request for "dance" ends up as "idle".
engine::SceneObject& Look(engine::Scene& scene, engine::SceneObject& parent,
                          const std::string& name,
                          std::shared_ptr<const engine::SkeletonData> skeleton,
                          const std::string& preferred) {
  engine::SceneObject& look = scene.CreateObject(name, &parent);
  auto& animation = look.AddComponent<engine::SkeletonAnimation>();
  if (!skeleton) skeleton = BareSkeleton();
  if (skeleton->FindAnimation(preferred))
    animation.startingAnimation = preferred;
  else if (!skeleton->animations.empty())
    animation.startingAnimation = skeleton->animations.front().name;
  animation.SetSkeletonData(std::move(skeleton));
  return look;
}

struct FigureFile {
  std::string id;
  std::map<std::string, std::shared_ptr<const engine::SkeletonData>> looks;
  // Filled in the order the JSON object is walked, which for nlohmann's default object type is
  // sorted by key, not the order written in the file.
  std::vector<std::string> lookNames;
  // Empty when the file does not give the colour, which lets the recipe keep its default.
  std::optional<engine::Color> activeColor, inactiveColor;
};

// All or nothing: the first bad field is logged with the path and ends the read, so a returned
// value has an ID and a loaded skeleton for each listed look. An empty "looks" object is accepted
// and gives no looks.
std::optional<FigureFile> ReadFigureFile(const std::string& path) {
  const engine::FileRead read = engine::ReadRegularFile(path);
  if (!read.Ok()) {
    engine::Log::Error("[StageTemplates] {}: cannot be read ({})", path, read.error);
    return std::nullopt;
  }
  // With exceptions switched off, malformed text comes back as a discarded value instead of a
  // throw, so the test below covers both it and valid JSON that is not an object.
  const nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("[StageTemplates] {}: not a JSON object", path);
    return std::nullopt;
  }
  FigureFile out;
  if (!doc.contains("ID") || !doc["ID"].is_string()) {
    engine::Log::Error("[StageTemplates] {}: field \"ID\" is missing or not a string", path);
    return std::nullopt;
  }
  out.id = doc["ID"].get<std::string>();
  if (!doc.contains("looks") || !doc["looks"].is_object()) {
    engine::Log::Error("[StageTemplates] {}: field \"looks\" is missing or not an object", path);
    return std::nullopt;
  }
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  for (const auto& [name, file] : doc["looks"].items()) {
    if (!file.is_string()) {
      engine::Log::Error("[StageTemplates] {}: field \"looks.{}\" is not a string", path, name);
      return std::nullopt;
    }
    std::string error;
    auto skeleton = FigureSkeleton::Load((dir / file.get<std::string>()).string(), &error);
    if (!skeleton) {
      engine::Log::Error("[StageTemplates] {}: look \"{}\": {}", path, name, error);
      return std::nullopt;
    }
    out.looks[name] = std::move(skeleton);
    out.lookNames.push_back(name);
  }
  // An absent colour is fine, but one that is present and cannot be parsed rejects the whole file.
  for (const char* field : {"activeColor", "inactiveColor"}) {
    if (!doc.contains(field)) continue;
    auto colour =
        doc[field].is_string() ? HtmlColor::TryParse(doc[field].get<std::string>()) : std::nullopt;
    if (!colour) {
      engine::Log::Error("[StageTemplates] {}: field \"{}\" is not a colour", path, field);
      return std::nullopt;
    }
    (std::string_view(field) == "activeColor" ? out.activeColor : out.inactiveColor) = colour;
  }
  return out;
}

// An icon covering its button.
engine::Image& UiImage(const engine::UiKit& kit, engine::SceneObject& parent,
                       const std::string& name) {
  return engine::UiKit::Fill(kit.Stretch(name, &parent).Object(), engine::Color::White());
}

engine::SceneObject& UiButton(const engine::UiKit& kit, engine::SceneObject& parent,
                              const std::string& name, engine::Vec2 at) {
  engine::SceneObject& object =
      kit.Node(name, &parent, engine::Place::At(at, {kButtonSize, kButtonSize})).Object();
  engine::UiKit::Fill(object, engine::Color::White());
  object.AddComponent<engine::Button>();
  return object;
}

}  // namespace

std::shared_ptr<const engine::SkeletonData> BareSkeleton() {
  auto data = std::make_shared<engine::SkeletonData>();
  engine::BoneData bone;
  bone.name = "root";
  data->bones.push_back(std::move(bone));
  engine::AnimationData idle;
  idle.name = "idle";
  idle.duration = 1.0f;
  // The scale keys start and end at {1, 1} and reach 3% wider and 3% lower at half a second, so
  // the one-second idle ends in the pose it began with. Bone index 0 is the root pushed above.
  engine::BoneTimeline breathe;
  breathe.bone = 0;
  breathe.scale = {{0, {1, 1}}, {0.5f, {1.03f, 0.97f}}, {1, {1, 1}}};
  idle.timelines.push_back(std::move(breathe));
  data->animations.push_back(std::move(idle));
  return data;
}

// The recipe's lookNames decides which look children exist and its looks map only supplies
// skeletons: a name without an entry gets the bare skeleton, and an entry without a name is
// ignored.
engine::SceneObject& BuildFigureTemplate(engine::Scene& scene, const FigureTemplateRecipe& recipe) {
  engine::SceneObject& root = scene.CreateTemplate(recipe.id);
  auto& character = root.AddComponent<Character>();
  character._activeColor = recipe.activeColor;
  character._inactiveColor = recipe.inactiveColor;
  // With the default height of 3.1 the centre lies at 3.1 / 2 - 0.2 = 1.35, so the box spans y
  // from -0.2 to 2.9 around the root.
  auto& collider = root.AddComponent<engine::BoxCollider>();
  collider.size = recipe.colliderSize;
  // Over the whole figure, from its feet up.
  collider.center = {0, recipe.colliderSize.y / 2 - kFigureBelowFeet, 0};

  for (const std::string& name : recipe.lookNames) {
    auto found = recipe.looks.find(name);
    Look(scene, root, name, found == recipe.looks.end() ? nullptr : found->second,
         recipe.animation);
  }

  engine::SceneObject& canvasObject = scene.CreateObject("CharacterCanvas", &root);
  canvasObject.localPosition = {0, 1.4f, 0};
  canvasObject.localScale = {kCanvasScale, kCanvasScale, kCanvasScale};
  canvasObject.AddComponent<engine::RectTransform>().sizeDelta = kPanelSize;
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::WorldSpace;
  auto& handle = canvasObject.AddComponent<CharacterCanvasHandle>();
  const engine::UiKit kit(scene);
  engine::SceneObject& panel =
      kit.Node("Panel", &canvasObject, engine::Place::At({0, 0}, kPanelSize)).Object();

  // The gauge takes the mute button's place: the two are never shown together.
  engine::SceneObject& gauge =
      kit.Node("Gauge", &panel, engine::Place::At({0, 0}, {kButtonSize, kButtonSize})).Object();
  engine::Image& fill = UiImage(kit, gauge, "Fill");
  fill.type = engine::ImageType::Filled;
  fill.fillMethod = engine::FillMethod::Radial360;
  handle.clipTimeImage = &fill;

  const auto icon = [&recipe](const std::string& name) -> std::shared_ptr<engine::Sprite> {
    const auto found = recipe.panelIcons.find(name);
    return found == recipe.panelIcons.end() ? nullptr : found->second;
  };
  fill.sprite = icon("Gauge");
  // Button positions of -75, 0 and 75 keep the outer edges at 105 units, inside the panel's half
  // width of 112.5.
  engine::SceneObject& remove = UiButton(kit, panel, "BtnRemove", {-kButtonStep, 0});
  remove.GetComponent<engine::Image>()->sprite = icon("BtnRemove");
  engine::SceneObject& mute = UiButton(kit, panel, "BtnMute", {0, 0});
  UiImage(kit, mute, "Muted").sprite = icon("Muted");
  UiImage(kit, mute, "Audible").sprite = icon("Audible");
  handle.MuteParent = &mute;
  engine::SceneObject& headphone = UiButton(kit, panel, "BtnHeadphone", {kButtonStep, 0});
  UiImage(kit, headphone, "SoloOff").sprite = icon("SoloOff");
  UiImage(kit, headphone, "SoloOn").sprite = icon("SoloOn");
  handle.HeadphoneParent = &headphone;
  // The buttons' own squares sit under their state icons; they show the usual state.
  mute.GetComponent<engine::Image>()->sprite = icon("Audible");
  headphone.GetComponent<engine::Image>()->sprite = icon("SoloOff");
  return root;
}

// Without a normal skeleton the "Normal" look borrows the other one, and with neither both are
// bare. "Normal" starts hidden and "Horror" shown, so the template displays one look at a time.
engine::SceneObject& BuildPlaceholderTemplate(
    engine::Scene& scene, std::shared_ptr<const engine::SkeletonData> skeleton,
    std::shared_ptr<const engine::SkeletonData> normalSkeleton) {
  engine::SceneObject& root = scene.CreateTemplate("Slot");
  Look(scene, root, "Normal", normalSkeleton ? normalSkeleton : skeleton, "idle").SetActive(false);
  Look(scene, root, "Horror", skeleton, "idle");
  return root;
}

// The file's look names replace the recipe's default list, so only looks it describes become
// children. Animation and collider size keep their defaults, and with no panel icons set the panel
// shows plain squares.
engine::SceneObject* LoadFigureTemplate(engine::Scene& scene, const std::string& path) {
  auto file = ReadFigureFile(path);
  if (!file) return nullptr;
  FigureTemplateRecipe recipe;
  recipe.id = file->id;
  recipe.looks = file->looks;
  recipe.lookNames = file->lookNames;
  if (file->activeColor) recipe.activeColor = *file->activeColor;
  if (file->inactiveColor) recipe.inactiveColor = *file->inactiveColor;
  return &BuildFigureTemplate(scene, recipe);
}

// The reader still demands an "ID", but the template is named "Slot" whatever it says. Looks under
// other names are loaded, and can fail the file, yet do not reach the template.
engine::SceneObject* LoadPlaceholderTemplate(engine::Scene& scene, const std::string& path) {
  auto file = ReadFigureFile(path);
  if (!file) return nullptr;
  auto look = [&](const char* name) -> std::shared_ptr<const engine::SkeletonData> {
    auto it = file->looks.find(name);
    return it == file->looks.end() ? nullptr : it->second;
  };
  return &BuildPlaceholderTemplate(scene, look("Horror"), look("Normal"));
}

engine::SceneObject& BuildSoundPlayerTemplate(engine::Scene& scene) {
  engine::SceneObject& root = scene.CreateTemplate("SoundPrefab");
  root.AddComponent<engine::AudioSource>();
  root.AddComponent<SoundPrefab>();
  root.AddComponent<engine::BeatDetector>();
  return root;
}
