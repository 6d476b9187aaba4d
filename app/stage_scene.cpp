#include "app/stage_scene.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/core/resources.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/skeleton_data.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/content/figure_skeleton.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/stage/background_detection.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/pool_by_id.h"
#include "game/stage/sound_spawn.h"
#include "game/stage/stage_templates.h"

namespace fs = std::filesystem;

namespace {

engine::Color ToColor(const ColorRGBA& c) {
  return {c.r, c.g, c.b, c.a};
}

// The looks of one character: figure.json names a skeleton file per look.
FigureTemplateSpec FigureSpec(const std::string& id, const fs::path& contentDir,
                              const SceneSettings::CharacterTemplateSettings& tint) {
  FigureTemplateSpec recipe;
  recipe.id = id;
  recipe.activeColor = ToColor(tint._activeColor);
  recipe.inactiveColor = ToColor(tint._inactiveColor);
  const fs::path figureDir = contentDir / "figures" / id;
  const engine::FileRead read = engine::ReadRegularFile(figureDir / "figure.json");
  if (!read.Ok()) {
    engine::Log::Warning("[StageScene] {}: no figure.json; the figure has bare looks",
                         figureDir.string());
    return recipe;
  }
  const nlohmann::json doc = nlohmann::json::parse(read.bytes, nullptr, false);
  if (doc.is_discarded() || !doc.contains("looks") || !doc["looks"].is_object()) {
    engine::Log::Warning("[StageScene] {}: looks: not an object",
                         (figureDir / "figure.json").string());
    return recipe;
  }
  for (const auto& [look, file] : doc["looks"].items()) {
    if (!file.is_string()) continue;
    std::string error;
    auto skeleton = FigureSkeleton::Load((figureDir / file.get<std::string>()).string(), &error);
    if (skeleton)
      recipe.looks[look] = std::move(skeleton);
    else
      engine::Log::Warning("[StageScene] {}", error);
  }
  return recipe;
}

std::shared_ptr<engine::Sprite> Picture(const PictureRef& ref, float pixelsPerUnit = 100.0f) {
  return ref.IsSet() ? engine::Sprite::LoadPng(ref.path, pixelsPerUnit) : nullptr;
}

}  // namespace

StageScene StageScene::Build(engine::Engine& engine, const GameContent& content,
                             const fs::path& contentDir, SessionAudio* audio) {
  engine::Scene& scene = engine.GetScene();
  auto* resources = engine.GetService<engine::Resources>();
  if (!resources) resources = &engine.AddService<engine::Resources>();
  const SceneSettings& settings = content.scene;
  StageScene s;

  s.pool = &scene.CreateObject("PoolByID").AddComponent<PoolByID>();

  engine::SceneObject& session = scene.CreateObject("GameManager");
  s.support = &session.AddComponent<GameSupport>();
  s.game = &session.AddComponent<GameManager>();
  s.game->Style = settings.gameManager.Style;
  s.game->NumberOfCharacter = settings.gameManager.NumberOfCharacter;
  s.game->GameDefaults = settings.gameManager.GameDefaults;
  s.game->GameCustoms = settings.gameManager.GameCustoms;
  s.game->GameSupport = s.support;
  s.game->audio = audio;

  engine::SceneObject& cameraObject = scene.CreateObject("StageCamera");
  cameraObject.localPosition = {0, settings.stageCamera.positionY, -10};
  s.camera = &cameraObject.AddComponent<engine::Camera>();
  s.camera->orthographicSize = settings.stageCamera.orthographicSize;

  engine::SceneObject& gridObject = scene.CreateObject("GridInCamera");
  s.grid = &gridObject.AddComponent<GridInCamera>();
  for (int i = 0; i < settings.gridInCamera.slotMarkers; ++i) {
    engine::SceneObject& marker = scene.CreateObject("Slot " + std::to_string(i), &gridObject);
    marker.SetActive(false);
    s.grid->_objects.push_back(&marker);
  }
  s.grid->padding = settings.gridInCamera.padding;
  s.grid->posYOffset = settings.gridInCamera.posYOffset;
  s.grid->camera = s.camera;

  engine::SceneObject& soundObject = scene.CreateObject("SoundSpawn");
  s.sounds = &soundObject.AddComponent<SoundSpawn>();
  s.sounds->SoundPrefab = &BuildSoundPlayerTemplate(scene);
  s.sounds->CharacterData = &content.catalog;

  engine::SceneObject& spawnObject = scene.CreateObject("GameSpawn");
  s.spawn = &spawnObject.AddComponent<GameSpawn>();
  s.spawn->GameCamera = s.camera;
  s.spawn->CharacterData = &content.catalog;
  // Both looks of the placeholder: "Horror" as it waits, "Normal" lit while a drag will fill it.
  s.spawn->GrayPrefab = LoadPlaceholderTemplate(scene, settings.gameSpawn.GrayPrefab.path);
  if (!s.spawn->GrayPrefab) {
    engine::Log::Warning("[StageScene] no slot figure at {}", settings.gameSpawn.GrayPrefab.path);
    s.spawn->GrayPrefab = &BuildPlaceholderTemplate(scene);
  }

  // The panel icons are decoded once and shared by every figure.
  std::map<std::string, std::shared_ptr<engine::Sprite>> icons;
  const fs::path ui = contentDir / "ui";
  for (const auto& [name, file] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BtnRemove", "buttons/BtnRemove.png"},
           {"Muted", "buttons/BtnMuteOff.png"},
           {"Audible", "buttons/BtnMuteOn.png"},
           {"SoloOff", "buttons/BtnHeadphoneOff.png"},
           {"SoloOn", "buttons/BtnHeadphoneOn.png"},
           {"Gauge", "life_gauge.png"}})
    if (auto sprite = engine::Sprite::LoadPng((ui / file).string())) icons[name] = sprite;
  // Each figure is read and built when its character is first placed: reading every look of
  // every character at start-up took three quarters of building the game.
  for (const CharacterSO& entry : content.catalog.Characters) {
    resources->RegisterLazy(entry.Prefab.path, [&scene, id = entry.ID, contentDir,
                                                tint = settings.characterTemplate, icons] {
      FigureTemplateSpec recipe = FigureSpec(id, contentDir, tint);
      recipe.panelIcons = icons;
      return &BuildFigureTemplate(scene, recipe);
    });
  }

  engine::SceneObject& backgroundObject = scene.CreateObject("Background");
  backgroundObject.localPosition = {0, settings.stageCamera.positionY, 5};
  s.background = &backgroundObject.AddComponent<BackgroundDetection>();
  auto& base = scene.CreateObject("Base", &backgroundObject).AddComponent<engine::SpriteRenderer>();
  base.sortingOrder = -20;
  s.background->backgroudBase = &base;
  auto& flash =
      scene.CreateObject("Flash", &backgroundObject).AddComponent<engine::SpriteRenderer>();
  flash.sortingOrder = -19;
  flash.color.a = 0;
  s.background->BackgroundEffect = s.background->backgroudEffect = &flash;
  for (const BackgroundData& data : content.backgrounds.backgroundDatas) {
    engine::SceneObject& light = scene.CreateObject(
        std::string("Light ") + std::string(GameStyleName(data.Style)), &backgroundObject);
    auto& lightSprite = light.AddComponent<engine::SpriteRenderer>();
    lightSprite.sprite = Picture(data.Light.picture);
    lightSprite.sortingOrder = -18;
    light.localPosition = {data.Light.x, data.Light.y, 0};
    light.SetActive(false);
    // A background fills the camera's height.
    const float fill = 720.0f / (2.0f * settings.stageCamera.orthographicSize);
    s.background->backgroundDatas.push_back(
        {data.Style, Picture(data.Normal, fill), Picture(data.Kick, fill), &light});
  }
  // Every speaker draws the same picture: one texture for them all.
  const auto speakerPicture = Picture(content.backgrounds.speaker);
  for (size_t i = 0; i < content.backgrounds.speakers.size(); ++i) {
    const auto& at = content.backgrounds.speakers[i];
    engine::SceneObject& speaker =
        scene.CreateObject("Speaker " + std::to_string(i), &backgroundObject);
    speaker.localPosition = {at.x, at.y, 0};
    auto& sprite = speaker.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = speakerPicture;
    sprite.sortingOrder = -17;
    s.background->speakers.push_back(&speaker);
  }
  s.background->ModeObject = &scene.CreateObject("ModeObject", &backgroundObject);
  s.background->Mode3Object = &scene.CreateObject("Mode3Object", &backgroundObject);
  engine::SceneObject& split = scene.CreateObject("Mode3Split", s.background->Mode3Object);
  auto& splitSprite = split.AddComponent<engine::SpriteRenderer>();
  splitSprite.sprite = Picture(content.backgrounds.Mode3SplitObject);
  splitSprite.sortingOrder = -16;
  s.background->Mode3SplitObject = &split;
  return s;
}
