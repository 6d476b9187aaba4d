/*
 * Builds the stage's objects in the engine's scene and collects pointers to their components in a
 * StageScene. Build runs session, camera and grid, spawners, then background; the spawner takes
 * the camera, so the camera step has to come before it. Components keep pointers into the content,
 * such as the catalog, so the content must outlive the scene. Placeholder, icons and background
 * pictures are read during Build, while each figure's looks wait in a registered callback until
 * the figure is first needed.
 */
#include "app/stage_scene.h"

#include <string>
#include <utility>

#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/scene/stage_templates.h"
#include "game/session/game_manager.h"
#include "game/session/game_support.h"
#include "game/stage/background_detection.h"
#include "game/stage/game_spawn.h"
#include "game/stage/grid_in_camera.h"
#include "game/stage/pool_by_id.h"
#include "game/stage/sound_spawn.h"

namespace {

engine::Color ToColor(const ColorRGBA& c) {
  return {c.r, c.g, c.b, c.a};
}

// GameSupport and GameManager share one object, and the support is added first so the manager can
// be given its pointer. `audio` is borrowed and may be null, as it is for a replayed mix.
void BuildSession(engine::Scene& scene, const SceneSettings& settings, SessionAudio* audio,
                  StageScene& s) {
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
}

void BuildCameraAndGrid(engine::Scene& scene, const SceneSettings& settings, StageScene& s) {
  engine::SceneObject& cameraObject = scene.CreateObject("StageCamera");
  // The camera stands at depth -10 and the background at 5, both at the same height, so the
  // background stays centred in the view.
  cameraObject.localPosition = {0, settings.stageCamera.positionY, -10};
  s.camera = &cameraObject.AddComponent<engine::Camera>();
  s.camera->orthographicSize = settings.stageCamera.orthographicSize;

  engine::SceneObject& gridObject = scene.CreateObject("GridInCamera");
  s.grid = &gridObject.AddComponent<GridInCamera>();
  for (int i = 0; i < settings.gridInCamera.slotMarkers; ++i) {
    engine::SceneObject& marker = scene.CreateObject("Slot " + std::to_string(i), &gridObject);
    // Markers start inactive and are handed to the grid through its list in index order; a setting
    // of zero leaves that list empty.
    marker.SetActive(false);
    s.grid->_objects.push_back(&marker);
  }
  s.grid->padding = settings.gridInCamera.padding;
  s.grid->posYOffset = settings.gridInCamera.posYOffset;
  s.grid->camera = s.camera;
}

// The loop players, the spawner with its placeholder, and one figure template per character,
// registered to be built when the character is first placed: reading every look of every
// character at start-up took three quarters of building the game.
void BuildSpawners(engine::Engine& engine, const GameContent& content,
                   const std::shared_ptr<const StageMedia>& media, StageScene& s) {
  engine::Scene& scene = engine.GetScene();
  auto* resources = engine.GetService<engine::Resources>();
  // The service is added here when absent, because the figure templates below have to be
  // registered somewhere even if nothing else has asked for resources yet.
  if (!resources) resources = &engine.AddService<engine::Resources>();
  const SceneSettings& settings = content.scene;

  engine::SceneObject& soundObject = scene.CreateObject("SoundSpawn");
  s.sounds = &soundObject.AddComponent<SoundSpawn>();
  s.sounds->SoundPrefab = &BuildSoundPlayerTemplate(scene);
  s.sounds->CharacterData = &content.catalog;

  engine::SceneObject& spawnObject = scene.CreateObject("GameSpawn");
  s.spawn = &spawnObject.AddComponent<GameSpawn>();
  s.spawn->GameCamera = s.camera;
  s.spawn->CharacterData = &content.catalog;
  // Kept as a non-const map because the index operator adds a null skeleton for a missing look, so
  // the template is still built when the placeholder's file lacks one.
  StageMedia::Looks slot = media->PlaceholderLooks(settings.gameSpawn.GrayPrefab.path);
  s.spawn->GrayPrefab = &BuildPlaceholderTemplate(scene, slot["Horror"], slot["Normal"]);

  // The panel icons are decoded once and shared by every figure.
  const StageMedia::Icons icons = media->PanelIcons();
  const SceneSettings::CharacterTemplateSettings& tint = settings.characterTemplate;
  for (const CharacterSO& entry : content.catalog.Characters) {
    FigureTemplateRecipe recipe;
    recipe.id = entry.ID;
    recipe.activeColor = ToColor(tint._activeColor);
    recipe.inactiveColor = ToColor(tint._inactiveColor);
    recipe.panelIcons = icons;
    // The callback runs after this loop has ended, so it holds its own copy of the recipe and a
    // share in the media; the scene is held by reference and must still exist then. It is mutable
    // because the looks are filled into that copy at the first use. The copied icon map shares its
    // sprites, so no picture is duplicated.
    resources->RegisterLazy(entry.Prefab.path, [&scene, media, recipe]() mutable {
      recipe.looks = media->FigureLooks(recipe.id);
      return &BuildFigureTemplate(scene, recipe);
    });
  }
}

// Creates one background layer as a child of `background`. The orders used run from -20 for the
// base through flash, lights and speakers to -16 for the split line, which is drawn last of them.
engine::SpriteRenderer& Dressing(engine::Scene& scene, const std::string& name,
                                 engine::SceneObject& background, int sortingOrder) {
  auto& sprite = scene.CreateObject(name, &background).AddComponent<engine::SpriteRenderer>();
  sprite.sortingOrder = sortingOrder;
  return sprite;
}

// The beat-reactive background: base and flash, a light per theme, the speakers and the
// battle's split line, drawn behind the figures.
void BuildBackground(engine::Scene& scene, const GameContent& content, const StageMedia& media,
                     StageScene& s) {
  const SceneSettings& settings = content.scene;
  engine::SceneObject& backgroundObject = scene.CreateObject("Background");
  backgroundObject.localPosition = {0, settings.stageCamera.positionY, 5};
  s.background = &backgroundObject.AddComponent<BackgroundDetection>();
  s.background->backgroudBase = &Dressing(scene, "Base", backgroundObject, -20);
  engine::SpriteRenderer& flash = Dressing(scene, "Flash", backgroundObject, -19);
  // The flash starts fully transparent, so the base shows through until something raises its
  // alpha.
  flash.color.a = 0;
  s.background->BackgroundEffect = s.background->backgroudEffect = &flash;
  // A background fills the camera's height.
  const float fill = 720.0f / (2.0f * settings.stageCamera.orthographicSize);
  for (const BackgroundData& data : content.backgrounds.backgroundDatas) {
    engine::SpriteRenderer& light =
        Dressing(scene, std::string("Light ") + std::string(GameStyleName(data.Style)),
                 backgroundObject, -18);
    light.sprite = media.Picture(data.Light.picture, 100.0f);
    light.Object().localPosition = {data.Light.x, data.Light.y, 0};
    light.Object().SetActive(false);
    // The full pictures use `fill`, while lights use a fixed 100 pixels per unit. With an
    // orthographic size of 3.6, `fill` is 720 / 7.2 = 100, so a picture 720 pixels tall covers 7.2
    // units, the camera's whole height. A size of zero would leave no usable scale.
    s.background->backgroundDatas.push_back({data.Style, media.Picture(data.Normal, fill),
                                             media.Picture(data.Kick, fill), &light.Object()});
  }
  // Every speaker draws the same picture: one texture for them all.
  const auto speakerPicture = media.Picture(content.backgrounds.speaker, 100.0f);
  for (size_t i = 0; i < content.backgrounds.speakers.size(); ++i) {
    const auto& at = content.backgrounds.speakers[i];
    engine::SpriteRenderer& speaker =
        Dressing(scene, "Speaker " + std::to_string(i), backgroundObject, -17);
    speaker.sprite = speakerPicture;
    speaker.Object().localPosition = {at.x, at.y, 0};
    s.background->speakers.push_back(&speaker.Object());
  }
  s.background->ModeObject = &scene.CreateObject("ModeObject", &backgroundObject);
  s.background->Mode3Object = &scene.CreateObject("Mode3Object", &backgroundObject);
  // The split line hangs under Mode3Object, so hiding that object hides the line as well.
  engine::SpriteRenderer& split = Dressing(scene, "Mode3Split", *s.background->Mode3Object, -16);
  split.sprite = media.Picture(content.backgrounds.Mode3SplitObject, 100.0f);
  s.background->Mode3SplitObject = &split.Object();
}

}  // namespace

StageScene StageScene::Build(engine::Engine& engine, const GameContent& content,
                             const std::filesystem::path& contentDir, SessionAudio* audio) {
  // Shared ownership matters here: the figure callbacks keep the media after Build returns.
  return Build(engine, content, std::make_shared<GeneratedStageMedia>(contentDir), audio);
}

StageScene StageScene::Build(engine::Engine& engine, const GameContent& content,
                             std::shared_ptr<const StageMedia> media, SessionAudio* audio) {
  StageScene s;
  BuildSession(engine.GetScene(), content.scene, audio, s);
  BuildCameraAndGrid(engine.GetScene(), content.scene, s);
  BuildSpawners(engine, content, media, s);
  BuildBackground(engine.GetScene(), content, *media, s);
  return s;
}
