// Builds the screens in code, as the scene would hold them: a UI camera that sees the stage's
// world shifted by (+30, -1), one canvas in front of it with the game screen (bar of items,
// buttons, battle bar), the home screen (theme buttons with their "Position" points, settings,
// check-in and rate), the popup layer, the tutorial hand and the loading overlay, all drawn
// with the generated art under `mediaDir`. Used by the composition root and the scenario
// tests. Main thread.
#pragma once
#include <filesystem>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/content/scene_settings.h"
#include "game/content/translation_table.h"
#include "game/screens/screen_ads.h"

class CanvasSystem;
class HomeUICanvas;
class GameUICanvas;
class PopupUICanvas;
class GameLoadingUICanvas;
class LoadingCanvas;
class TutorialSystem;
class SettingUICanvas;
class LanguageLocalizationData;
class KeyboardPlay;
class HelpOverlay;
class MixRecording;

struct ScreensRecipe {
  const SceneSettings* settings = nullptr;
  std::filesystem::path mediaDir;  // the generated content folder
  const engine::Camera* stageCamera = nullptr;
  ScreenAds* ads = nullptr;
  const TranslationTable* translations = nullptr;
};

struct BuiltScreens {
  engine::Camera* uiCamera = nullptr;
  engine::Canvas* canvas = nullptr;
  CanvasSystem* canvasSystem = nullptr;
  HomeUICanvas* home = nullptr;
  GameUICanvas* game = nullptr;
  PopupUICanvas* popups = nullptr;
  SettingUICanvas* setting = nullptr;
  GameLoadingUICanvas* loading = nullptr;
  LoadingCanvas* loadingCanvas = nullptr;  // the start-up bar, for the application controller
  TutorialSystem* tutorial = nullptr;
  LanguageLocalizationData* localization = nullptr;
  const engine::SceneObject* itemTemplate = nullptr;
  KeyboardPlay* keyboard = nullptr;   // keyboard-only play
  HelpOverlay* help = nullptr;        // the keys, listed
  MixRecording* recording = nullptr;  // the record button's recorder
};

class ScreensBuilder {
 public:
  [[nodiscard]] static BuiltScreens Build(engine::Scene& scene, const ScreensRecipe& recipe);
};
