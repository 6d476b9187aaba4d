/*
 * Creates the UI's scene objects in code: camera, canvas, game and home screens, popups, tutorial
 * hand, loading screens and the systems that drive them. Build runs the steps in a fixed order,
 * and each stores pointers to what it made in BuiltScreens, from which the later steps wire
 * CanvasSystem and the desktop controls. The recipe's settings, stage camera and ads are tested
 * before they are dereferenced here; without settings the components keep their own defaults and
 * no popup is built. The game screen, the popups and the start-up screen are left inactive, to be
 * activated when they are needed.
 */
#include "game/screens/screens_builder.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/ui/alpha_group.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/localization/language_localization.h"
#include "game/localization/language_localization_data.h"
#include "game/screens/bar_layout.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/desktop_controls_builder.h"
#include "game/screens/drag_ui.h"
#include "game/screens/dw_animation.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/loading_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/setting_ui_canvas.h"
#include "game/tutorial/tutorial_system.h"

namespace {
using engine::SceneObject;
using engine::Vec2;

using engine::Place;
using engine::UiKit;

using HomeButton = void (HomeUICanvas::*)();
// Gives the click handler for a style as a member pointer, so that one loop can wire every mode
// button whatever its theme.
HomeButton ButtonFor(GameStyle style) {
  switch (style) {
    case GameStyle::Normal:
      return &HomeUICanvas::BtnSingle;
    case GameStyle::Horror:
      return &HomeUICanvas::BtnSingleHorror;
    case GameStyle::Battle_Single:
      return &HomeUICanvas::BtnSingleHuman;
    case GameStyle::Battle:
      return &HomeUICanvas::BtnBatteBeat;
    case GameStyle::Monster:
      return &HomeUICanvas::BtnSingleMonster;
    case GameStyle::Monstrous:
      return &HomeUICanvas::BtnSingleMonstrous;
    case GameStyle::ItalianBrainrot:
      return &HomeUICanvas::BtnSingleItalianBrainrot;
    case GameStyle::Kpop:
      return &HomeUICanvas::BtnSingleKpop;
    case GameStyle::PoppyPlaytime:
      return &HomeUICanvas::BtnSinglePoppyPlaytime;
  }
  // Reached only by a value outside the cases above; it gets the same handler as Normal.
  return &HomeUICanvas::BtnSingle;
}

// Builds the bar item that GameUICanvas keeps as CharacterUIPrefab: a 170-unit root with the
// handle, a 150-unit icon that carries the drag, and the lock badge. The handle gets pointers to
// the icon and the badge, so both must exist before the template is used.
const SceneObject& BuildItemTemplate(const UiKit& kit) {
  SceneObject& root = kit.GetScene().CreateTemplate("CharacterUI");
  auto& rootRect = root.AddComponent<engine::RectTransform>();
  rootRect.sizeDelta = {170, 170};
  kit.Fill(root, {1, 1, 1, 0.15f});
  auto& handle = root.AddComponent<CharacterUIHandle>();
  engine::RectTransform& iconRect = kit.Node("Icon", &root, Place::At({0, 0}, {150, 150}));
  handle.icon = &kit.Picture(iconRect.Object(), "");
  iconRect.Object().AddComponent<engine::AlphaGroup>();
  iconRect.Object().AddComponent<DragUI>();
  // The badge covers the whole item and takes its touches: a locked item never starts a drag.
  engine::RectTransform& badge = kit.Node("Lock", &root, Place::At({0, 0}, {170, 170}));
  kit.Fill(badge.Object(), {0, 0, 0, 0.45f});
  engine::RectTransform& lockIcon =
      kit.Node("LockIcon", &badge.Object(), Place::At({0, 0}, {90, 90}));
  // The lock picture ignores touches, so that they reach the badge behind it, which carries the
  // button.
  kit.Picture(lockIcon.Object(), "ui/buttons/Lock.png").raycastTarget = false;
  auto& unlock = badge.Object().AddComponent<engine::Button>();
  unlock.onClick.AddPersistentListener(&handle, &CharacterUIHandle::BtnUnlockWithAds);
  handle.locked = &badge.Object();
  return root;
}

// Builds the game screen: the item bar at the bottom, the buttons in the top corners and the
// battle bar. Whatever GameUICanvas has to move, show or fill later is handed to it here as a
// pointer.
void BuildGameScreen(const UiKit& kit, SceneObject* canvas, BuiltScreens& out,
                     const ScreensSpec& recipe) {
  engine::RectTransform& root = kit.Stretch("GameUICanvas", canvas);
  // The game screen wakes when a theme is chosen: its activation is the entry into a game,
  // from which the periodic ad counts.
  root.Object().SetActive(false);
  // Added once the object is already inactive, so that building the screen does not count as
  // entering a game.
  GameUICanvas& game = root.Object().AddComponent<GameUICanvas>();
  out.game = &game;
  game.ads = recipe.ads;
  if (recipe.settings) {
    game.SpaceTimeButton = recipe.settings->gameUICanvas.SpaceTimeButton;
    game.offScaleSpeed = recipe.settings->gameUICanvas.offScaleSpeed;
  }
  // The bottom bar: a horizontal scroll view over the items.
  engine::RectTransform& bar =
      kit.Node("Bar", &root.Object(), Place::Span({0, 0}, {1, 0}, {0, 220}).Pivot({0.5f, 0}));
  kit.Fill(bar.Object(), {0.08f, 0.08f, 0.12f, 0.85f});
  bar.Object().AddComponent<engine::RectMask>();
  auto& scroll = bar.Object().AddComponent<engine::ScrollRect>();
  scroll.vertical = false;
  // Anchor and pivot are both at the middle of the left edge, so a content that gets wider grows
  // to the right. Its width starts at 0.
  engine::RectTransform& content =
      kit.Node("Content", &bar.Object(), Place::At({0, 0}, {0, 200}, {0, 0.5f}).Pivot({0, 0.5f}));
  content.Object().AddComponent<BarLayout>();
  scroll.content = &content;
  game.Content = &content.Object();
  // The game screen and the caller share the same template object.
  out.itemTemplate = game.CharacterUIPrefab = &BuildItemTemplate(kit);

  // Offsets count from the corner, so x is positive here and negative for the top right buttons.
  // The step of 140 leaves 20 between buttons 120 wide.
  const Vec2 topLeft{0, 1};
  SceneObject* screen = &root.Object();
  kit.PictureButton("BtnHome", screen, Place::At({90, -90}, {120, 120}, topLeft), "BtnHome", &game,
                    &GameUICanvas::BtnHome);
  kit.PictureButton("BtnReset", screen, Place::At({230, -90}, {120, 120}, topLeft), "BtnReset",
                    &game, &GameUICanvas::BtnReset);
  kit.PictureButton("BtnAuto", screen, Place::At({370, -90}, {120, 120}, topLeft), "BtnAuto", &game,
                    &GameUICanvas::BtnAuto);
  const Vec2 topRight{1, 1};
  game.BtnUnlockTransform =
      &kit.PictureButton("BtnUnlock", screen, Place::At({-90, -90}, {120, 120}, topRight),
                         "BtnUnlock", &game, &GameUICanvas::BtnUnlock)
           .Object();
  game.BtnAddTransform =
      &kit.PictureButton("BtnAdd", screen, Place::At({-230, -90}, {120, 120}, topRight), "BtnAdd",
                         &game, &GameUICanvas::AddSlotInGame)
           .Object();
  // Starts hidden; the game screen holds the pointer with which to show it.
  game.BtnAddTransform->SetActive(false);

  // The battle bar: the fill grows from the left, the marker rides on it; it sits below the
  // banner strip at the top.
  engine::RectTransform& score =
      kit.Node("Mode3Score", screen, Place::At({0, -170}, {800, 40}, {0.5f, 1}));
  kit.Fill(score.Object(), {0.9f, 0.2f, 0.25f, 1});
  // The red strip stays whole and the blue one covers its left part, so the two colours show the
  // two shares of the score.
  engine::RectTransform& fill = kit.Stretch("Fill", &score.Object());
  engine::Image& fillImage = kit.Fill(fill.Object(), {0.2f, 0.5f, 1, 1});
  fillImage.type = engine::ImageType::Filled;
  fillImage.fillMethod = engine::FillMethod::Horizontal;
  fillImage.fillAmount = 0.5f;
  // Measured from the bar's left edge: 400 is half of its 800 width and so matches the fill amount
  // of 0.5 above. Change the width, the fill or this offset together.
  engine::RectTransform& marker =
      kit.Node("Marker", &score.Object(), Place::At({400, 0}, {24, 70}, {0, 0.5f}));
  kit.Fill(marker.Object(), engine::Color::White());
  game.Mode3ScoreObject = &score;
  game.Mode3ScoreImage = &fillImage;
  game.Mode3TargetPosition = &marker;
  score.Object().SetActive(false);
}

// Builds the home screen with one button for each known mode, then the three buttons at the top
// right. The modes come from the settings; an empty or absent list falls back to the names in
// kThemeButtons.
void BuildHomeScreen(const UiKit& kit, SceneObject* canvas, BuiltScreens& out,
                     const ScreensSpec& recipe) {
  engine::RectTransform& root = kit.Stretch("HomeUICanvas", canvas);
  kit.Fill(root.Object(), {0.1f, 0.12f, 0.2f, 1});
  HomeUICanvas& home = root.Object().AddComponent<HomeUICanvas>();
  out.home = &home;
  if (recipe.settings) home.storePageUrl = recipe.settings->storePageUrl;
  std::vector<std::string> modes;
  if (recipe.settings) modes = recipe.settings->homeUICanvas._btnModes;
  if (modes.empty())
    for (const ThemeButton& button : kThemeButtons) modes.emplace_back(button.modeName);
  for (size_t i = 0; i < modes.size(); ++i) {
    const ThemeButton* theme = nullptr;
    for (const ThemeButton& button : kThemeButtons)
      if (button.modeName == modes[i]) theme = &button;
    // A name with no theme gets no button, but its index is still used up, so its cell in the grid
    // stays empty.
    if (!theme) continue;
    // Three columns, filled row by row: index 4 is column 1 of row 1, so x = -500 + 500 = 0 and y
    // = 300 - 250 = 50. Tiles of 420 by 220 are then 80 apart across and 30 apart down.
    const float x = -500.0f + 500.0f * static_cast<float>(i % 3);
    const float y = 300.0f - 250.0f * static_cast<float>(i / 3);
    engine::RectTransform& node = kit.Node(modes[i], &root.Object(), Place::At({x, y}, {420, 220}));
    // The node is named after the mode, but the picture's file after the style.
    kit.Picture(node.Object(), "ui/modes/" + std::string(GameStyleName(theme->style)) + ".png");
    node.Object().AddComponent<engine::Button>().onClick.AddPersistentListener(
        &home, ButtonFor(theme->style));
    auto& pop = node.Object().AddComponent<DWAnimation>();
    pop.dWAnimtionTypes = {DWAnimation::DWAnimtionType::Scale};
    kit.Node("Position", &node.Object(), Place::At({60, -40}, {10, 10}));
    // The theme's name on a dark strip along the bottom of its picture.
    engine::RectTransform& caption =
        kit.Node("Caption", &node.Object(), Place::At({0, -78}, {404, 56}));
    // The strip lies over the button, so it must let touches through.
    kit.Fill(caption.Object(), {0, 0, 0, 0.45f}).raycastTarget = false;
    // Works on a copy: the caption shows spaces for underscores, while the picture's path above
    // keeps the name as it is.
    std::string title(GameStyleName(theme->style));
    std::replace(title.begin(), title.end(), '_', ' ');
    kit.Caption(caption.Object(), title, {.fontSize = 40});
    // Holds only the buttons really made, so an index here can be lower than the mode's index in
    // the settings.
    home._btnModes.push_back(&node.Object());
  }
  const Vec2 topRight{1, 1};
  kit.PictureButton("BtnSetting", &root.Object(), Place::At({-90, -90}, {120, 120}, topRight),
                    "BtnSetting", &home, &HomeUICanvas::BtnSetting);
  kit.PictureButton("BtnCheckin", &root.Object(), Place::At({-230, -90}, {120, 120}, topRight),
                    "BtnCheckin", &home, &HomeUICanvas::BtnCheckin);
  kit.PictureButton("BtnRate", &root.Object(), Place::At({-370, -90}, {120, 120}, topRight),
                    "BtnRate", &home, &HomeUICanvas::BtnRate);
}

// The title written in a popup's header band, a row of the translation table by its text.
const char* PopupTitle(const std::string& popup) {
  static constexpr std::pair<const char*, const char*> kTitles[] = {
      {"Unlock", "Unlock All"}, {"UnlockOnce", "Add Slot"},      {"Checkin", "Daily Reward"},
      {"Setting", "Settings"},  {"Complete", "Battle Complete"},
  };
  for (const auto& [name, title] : kTitles)
    if (popup == name) return title;
  // BuildPopup takes this as a popup without a title. The other results point to string literals
  // and stay valid after the call.
  return nullptr;
}

// Builds one popup around T, which must be PopupCanvas or derive from it. The component sits on
// the backdrop, so deactivating it hides backdrop and window together, while the animation moves
// only the window, set as its panel.
template <typename T>
T& BuildPopup(const UiKit& kit, SceneObject* layer, const SceneSettings::PopupSettings& settings) {
  const engine::PopupNodes nodes = kit.Popup(settings.popup + "Popup", layer, {0, 0, 0, 0.55f},
                                             "Panel", Place::At({0, 0}, {900, 640}));
  engine::RectTransform& root = nodes.backdrop;
  engine::RectTransform& panel = nodes.window;
  T& popup = root.Object().AddComponent<T>();
  // Names that cannot be parsed become None. For the animation this means that the popup opens and
  // closes without a tween.
  popup.popup = ParsePopup(settings.popup).value_or(Popup::None);
  popup.popupAnimation =
      ParsePopupAnimation(settings.popupAnimation).value_or(PopupAnimation::None);
  engine::Image& picture = kit.Picture(kit.Stretch("Picture", &panel.Object()).Object(), "");
  if (!settings.panel.path.empty()) picture.sprite = engine::Sprite::LoadPng(settings.panel.path);
  // The panel is 640 high, so its top edge is at 320 and the middle of the band at 320 - 110 / 2 =
  // 265.
  if (const char* title = PopupTitle(settings.popup)) {
    // The panel art's header band is the top 110 of its 640 units.
    engine::RectTransform& header =
        kit.Node("Title", &panel.Object(), Place::At({0, 265}, {640, 100}));
    engine::Text& label = kit.Caption(header.Object(), title, {.fontSize = 56});
    label.Object().AddComponent<LanguageLocalization>();
  }
  // The button is wired to the base class, which declares Hide, so closing works alike for every
  // T.
  kit.PictureButton("BtnClose", &panel.Object(), Place::At({-60, -60}, {90, 90}, {1, 1}),
                    "BtnClose", static_cast<PopupCanvas*>(&popup), &PopupCanvas::Hide);
  popup.panel = &panel;
  // Matches IsActive, which starts false; the first Show activates the object.
  root.Object().SetActive(false);
  return popup;
}

// Builds the popup layer with one popup for each settings entry, in their order, which is also the
// order in which ShowPopup visits them. Only "Setting" has a class of its own here; the others use
// PopupCanvas itself.
void BuildPopups(const UiKit& kit, SceneObject* canvas, BuiltScreens& out,
                 const ScreensSpec& recipe) {
  engine::RectTransform& layer = kit.Stretch("PopupUICanvas", canvas);
  PopupUICanvas& popups = layer.Object().AddComponent<PopupUICanvas>();
  out.popups = &popups;
  std::vector<SceneSettings::PopupSettings> list;
  if (recipe.settings) list = recipe.settings->popupUICanvas;
  for (const auto& entry : list) {
    if (entry.popup == "Setting") {
      SettingUICanvas& setting = BuildPopup<SettingUICanvas>(kit, &layer.Object(), entry);
      SceneObject* panel = &setting.panel->Object();
      // Ties a toggle's name, its click handler and the SettingUICanvas field that receives its
      // object, so that one loop builds all three.
      struct Toggle {
        const char* name;
        void (SettingUICanvas::*method)();
        SceneObject** field;
      };
      const Toggle toggles[] = {{"Music", &SettingUICanvas::BtnMusic, &setting.Music},
                                {"Sound", &SettingUICanvas::BtnSound, &setting.Sound},
                                {"Vibration", &SettingUICanvas::BtnVibration, &setting.Vibration}};
      // The rows are at 150, 0 and -150; with a height of 120 this leaves 30 between them.
      float y = 150;
      for (const Toggle& toggle : toggles) {
        engine::RectTransform& node = kit.Node(toggle.name, panel, Place::At({0, y}, {500, 120}));
        kit.Fill(node.Object(), {0.15f, 0.15f, 0.2f, 1});
        node.Object().AddComponent<engine::Button>().onClick.AddPersistentListener(&setting,
                                                                                   toggle.method);
        // Carries the toggle's own name on purpose: the settings popup knows the on-indicator as
        // the direct child of that name, so the two must be renamed together.
        engine::RectTransform& on =
            kit.Node(toggle.name, &node.Object(), Place::At({180, 0}, {100, 80}));
        kit.Fill(on.Object(), {0.2f, 0.85f, 0.4f, 1}).raycastTarget = false;
        kit.Caption(node.Object(), toggle.name, {.fontSize = 48})
            .Object()
            .AddComponent<LanguageLocalization>();
        *toggle.field = &node.Object();
        y -= 150;
      }
      popups.PopupCanvas.push_back(&setting);
      out.setting = &setting;
    } else {
      popups.PopupCanvas.push_back(&BuildPopup<PopupCanvas>(kit, &layer.Object(), entry));
    }
  }
}
}  // namespace

// Builds the whole UI into the scene and returns pointers to its parts. The order matters: the
// canvas needs its camera, the screens need the canvas, and the systems at the end use the
// screens.
BuiltScreens ScreensBuilder::Build(engine::Scene& scene, const ScreensSpec& recipe) {
  BuiltScreens out;
  const UiKit kit{scene, recipe.mediaDir};

  // The UI sees the stage's world 30 units to the right and 1 unit down.
  SceneObject& cameraObject = scene.CreateObject("UICamera");
  // Used when there is no stage camera; the UI camera then ends up at (30, -1, -10) with size 5.
  engine::Vec3 stage{0, 0, -10};
  float size = 5;
  if (recipe.stageCamera) {
    stage = recipe.stageCamera->Object().WorldPosition();
    size = recipe.stageCamera->orthographicSize;
  }
  cameraObject.localPosition = {stage.x + 30, stage.y - 1, stage.z};
  out.uiCamera = &cameraObject.AddComponent<engine::Camera>();
  out.uiCamera->orthographicSize = size;
  out.uiCamera->depth = 10;
  // Without clearing, the UI is drawn over the picture that is already there.
  out.uiCamera->clearColor = false;

  SceneObject& canvasObject = scene.CreateObject("Canvas");
  out.canvas = &canvasObject.AddComponent<engine::Canvas>();
  out.canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  out.canvas->worldCamera = out.uiCamera;
  out.canvas->planeDistance = 10;
  // Laid out once its mode, camera and distance are set and before any screen is placed under it.
  out.canvas->UpdateLayout();

  // Before the labels it translates: each one looks its text up when it is first enabled.
  SceneObject& localization = scene.CreateObject("LanguageLocalizationData");
  out.localization = &localization.AddComponent<LanguageLocalizationData>();
  out.localization->languageTranslate = recipe.translations;

  // These three fill out.game, out.home and out.popups. The CanvasSystem step below dereferences
  // the first two, so they must run before it.
  BuildGameScreen(kit, &canvasObject, out, recipe);
  BuildHomeScreen(kit, &canvasObject, out, recipe);
  BuildPopups(kit, &canvasObject, out, recipe);

  // The tutorial's pointer. It takes no touches, so it cannot block what it points at, and it
  // stays hidden until it is used.
  engine::RectTransform& hand = kit.Node("Hand", &canvasObject, Place::At({0, 0}, {140, 140}));
  kit.Picture(hand.Object(), "").raycastTarget = false;
  if (recipe.settings && recipe.settings->tutorial.hand.IsSet())
    hand.Object().GetComponent<engine::Image>()->sprite =
        engine::Sprite::LoadPng(recipe.settings->tutorial.hand.path);
  hand.Object().SetActive(false);

  // The root stays active and only its Content is switched off, so GameLoadingUICanvas remains
  // active while nothing shows. The alpha group on the root covers the whole content.
  engine::RectTransform& overlay = kit.Stretch("GameLoadingUICanvas", &canvasObject);
  auto& group = overlay.Object().AddComponent<engine::AlphaGroup>();
  auto& loading = overlay.Object().AddComponent<GameLoadingUICanvas>();
  engine::RectTransform& overlayContent = kit.Stretch("Content", &overlay.Object());
  kit.Fill(overlayContent.Object(), {0.05f, 0.05f, 0.08f, 1});
  kit.Caption(overlayContent.Object(), "Loading...", {.fontSize = 64});
  overlayContent.Object().SetActive(false);
  loading._canvasGroup = &group;
  loading._content = &overlayContent.Object();
  loading.ads = recipe.ads;
  out.loading = &loading;

  // The start-up loading screen: the application controller shows and finishes it.
  engine::RectTransform& startup = kit.Stretch("LoadingCanvas", &canvasObject);
  kit.Fill(startup.Object(), {0.07f, 0.08f, 0.14f, 1});
  auto& startupGroup = startup.Object().AddComponent<engine::AlphaGroup>();
  auto& startupCanvas = startup.Object().AddComponent<LoadingCanvas>();
  engine::RectTransform& track =
      kit.Node("Track", &startup.Object(), Place::At({0, -300}, {1000, 36}));
  kit.Fill(track.Object(), {1, 1, 1, 0.2f});
  engine::RectTransform& progress = kit.Stretch("Progress", &track.Object());
  engine::Image& bar = kit.Fill(progress.Object(), {0.23f, 0.53f, 1, 1});
  bar.type = engine::ImageType::Filled;
  bar.fillMethod = engine::FillMethod::Horizontal;
  // Starts empty; LoadingCanvas::Show runs the fill from there.
  bar.fillAmount = 0;
  // The first thing the player sees at every launch: its lettering is kept once rasterised.
  kit.Caption(startup.Object(), "Loopstage", {.fontSize = 120}).keepRasterised = true;
  startupCanvas.canvasGroup = &startupGroup;
  startupCanvas.progress = &bar;
  // Captures ads itself and not the recipe, since the screen fades out long after Build has
  // returned. Without ads the function stays empty.
  if (recipe.ads) startupCanvas.showBanner = [ads = recipe.ads] { ads->ShowBanner(); };
  // Switched off only after the screen is fully wired; Show activates it.
  startup.Object().SetActive(false);
  out.loadingCanvas = &startupCanvas;

  SceneObject& systems = scene.CreateObject("CanvasSystem");
  CanvasSystem& canvasSystem = systems.AddComponent<CanvasSystem>();
  canvasSystem._homeUICanvas = out.home;
  canvasSystem._gameUICanvas = out.game;
  canvasSystem._popupUICanvas = out.popups;
  canvasSystem._loadingUICanvas = out.loading;
  // Lists the root objects of the two full screens; the popup layer and the loading overlay are
  // kept in their own fields.
  canvasSystem._screenUICanvas = {&out.home->Object(), &out.game->Object()};
  out.canvasSystem = &canvasSystem;

  SceneObject& tutorialObject = scene.CreateObject("TutorialSystem");
  out.tutorial = &tutorialObject.AddComponent<TutorialSystem>();
  out.tutorial->hand = &hand.Object();
  // Without settings the tutorial keeps its own default flag and delay.
  if (recipe.settings) {
    out.tutorial->_isTutorial = recipe.settings->tutorial._isTutorial;
    out.tutorial->_autoDelay = recipe.settings->tutorial._autoDelay;
  }

  // Comes last because it is given the BuiltScreens filled by the steps above.
  DesktopControlsBuilder::Build(scene, canvasObject, out, recipe);
  return out;
}
