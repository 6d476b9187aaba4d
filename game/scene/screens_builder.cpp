#include "game/scene/screens_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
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
#include "game/desktop/desktop_controls_builder.h"
#include "game/localization/language_localization.h"
#include "game/localization/language_localization_data.h"
#include "game/screens/bar_layout.h"
#include "game/screens/bar_scroll_hint.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/drag_ui.h"
#include "game/screens/dw_animation.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/loading_canvas.h"
#include "game/screens/lock_badge.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/screens/setting_ui_canvas.h"
#include "game/tutorial/tutorial_system.h"

namespace {
using engine::SceneObject;
using engine::Vec2;

using engine::Place;
using engine::UiKit;

// Text on the popups' header bands and light rows, and the settings' switches.
constexpr engine::Color kInk{0.06f, 0.07f, 0.1f, 1};
constexpr engine::Color kSwitchOff{0.8f, 0.81f, 0.84f, 1};
constexpr engine::Color kSwitchOn{0.1f, 0.47f, 0.22f, 1};

// Where a theme's caption band goes on its card picture: the art is a rounded card inset 6 and
// rounded 28 on a picture 360 wide, drawn with its aspect kept. The band is lifted a little off
// the card's bottom edge and narrowed so that its corners stay inside the rounded ones.
Place CaptionBand(const engine::Image& picture) {
  constexpr float kArtWidth = 360;
  constexpr float kInset = 6;
  constexpr float kRadius = 28;
  constexpr float kLift = 8;
  constexpr float kHeight = 56;
  const engine::Rect drawn = picture.DrawnRect();
  const float unit = drawn.width / kArtWidth;
  const float radius = kRadius * unit;
  const float lift = kLift * unit;
  const float bottom = drawn.y + kInset * unit + lift;
  // The corner's circle reaches this far beyond its centre at the band's bottom edge.
  const float reach = std::sqrt(radius * radius - (radius - lift) * (radius - lift));
  const float halfWidth = drawn.width / 2 - (kInset * unit + radius) + reach;
  return Place::At({drawn.Center().x, bottom + kHeight / 2}, {2 * halfWidth, kHeight});
}

using HomeButton = void (HomeUICanvas::*)();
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
  return &HomeUICanvas::BtnSingle;
}

const SceneObject& BuildItemTemplate(const UiKit& kit) {
  SceneObject& root = kit.GetScene().CreateTemplate("CharacterUI");
  auto& rootRect = root.AddComponent<engine::RectTransform>();
  rootRect.sizeDelta = {170, 170};
  engine::UiKit::Fill(root, {1, 1, 1, 0.15f});
  auto& handle = root.AddComponent<CharacterUIHandle>();
  engine::RectTransform& iconRect = kit.Node("Icon", &root, Place::At({0, 0}, {150, 150}));
  handle.icon = &kit.Picture(iconRect.Object(), "");
  iconRect.Object().AddComponent<engine::AlphaGroup>();
  iconRect.Object().AddComponent<DragUI>();
  // The badge covers the whole item and takes its touches: a locked item never starts a drag of
  // its character; a click or a drag on it offers the unlock.
  engine::RectTransform& badge = kit.Node("Lock", &root, Place::At({0, 0}, {170, 170}));
  engine::UiKit::Fill(badge.Object(), {0, 0, 0, 0.45f});
  engine::RectTransform& lockIcon =
      kit.Node("LockIcon", &badge.Object(), Place::At({0, 0}, {90, 90}));
  kit.Picture(lockIcon.Object(), "ui/buttons/Lock.png").raycastTarget = false;
  auto& unlock = badge.Object().AddComponent<engine::Button>();
  unlock.onClick.AddPersistentListener(&handle, &CharacterUIHandle::BtnUnlockWithAds);
  badge.Object().AddComponent<LockBadge>().handle = &handle;
  handle.locked = &badge.Object();
  return root;
}

void BuildGameScreen(const UiKit& kit, SceneObject* canvas, BuiltScreens& out,
                     const ScreensRecipe& recipe) {
  engine::RectTransform& root = kit.Stretch("GameUICanvas", canvas);
  // The game screen wakes when a theme is chosen: its activation is the entry into a game,
  // from which the periodic ad counts.
  root.Object().SetActive(false);
  auto& game = root.Object().AddComponent<GameUICanvas>();
  out.game = &game;
  game.ads = recipe.ads;
  if (recipe.settings) {
    game.SpaceTimeButton = recipe.settings->gameUICanvas.SpaceTimeButton;
    game.offScaleSpeed = recipe.settings->gameUICanvas.offScaleSpeed;
  }
  // The bottom bar: a horizontal scroll view over the items.
  engine::RectTransform& bar =
      kit.Node("Bar", &root.Object(), Place::Span({0, 0}, {1, 0}, {0, 220}).Pivot({0.5f, 0}));
  engine::UiKit::Fill(bar.Object(), {0.08f, 0.08f, 0.12f, 0.85f});
  bar.Object().AddComponent<engine::RectMask>();
  auto& scroll = bar.Object().AddComponent<engine::ScrollRect>();
  scroll.vertical = false;
  engine::RectTransform& content =
      kit.Node("Content", &bar.Object(), Place::At({0, 0}, {0, 200}, {0, 0.5f}).Pivot({0, 0.5f}));
  content.Object().AddComponent<BarLayout>();
  scroll.content = &content;
  game.Content = &content.Object();
  BarScrollHint::Build(kit, bar.Object(), scroll);
  out.itemTemplate = game.CharacterUIPrefab = &BuildItemTemplate(kit);

  SceneObject* screen = &root.Object();
  struct Icon {
    const char* name;
    Vec2 at, anchor;
    void (GameUICanvas::*method)();
    const char* tag;
  };
  const std::array<Icon, 5> icons = {
      {{"BtnHome", {90, -90}, {0, 1}, &GameUICanvas::BtnHome, "Home"},
       {"BtnReset", {230, -90}, {0, 1}, &GameUICanvas::BtnReset, "Reset"},
       {"BtnAuto", {370, -90}, {0, 1}, &GameUICanvas::BtnAuto, "Auto"},
       {"BtnUnlock", {-90, -90}, {1, 1}, &GameUICanvas::BtnUnlock, "Unlock all"},
       {"BtnAdd", {-230, -90}, {1, 1}, &GameUICanvas::AddSlotInGame, "Add slot"}}};
  // Their names show as tooltips: on the stage, space under them is the figures'.
  for (const Icon& icon : icons)
    kit.Tag(kit.PictureButton(icon.name, screen, Place::At(icon.at, {120, 120}, icon.anchor),
                              icon.name, &game, icon.method)
                .Object(),
            icon.tag, true);
  game.BtnUnlockTransform = screen->Find("BtnUnlock");
  game.BtnAddTransform = screen->Find("BtnAdd");
  game.BtnAddTransform->SetActive(false);

  // The battle bar: the fill grows from the left, the marker rides on it; it sits below the
  // banner strip at the top.
  engine::RectTransform& score =
      kit.Node("Mode3Score", screen, Place::At({0, -170}, {800, 40}, {0.5f, 1}));
  engine::UiKit::Fill(score.Object(), {0.9f, 0.2f, 0.25f, 1});
  engine::RectTransform& fill = kit.Stretch("Fill", &score.Object());
  engine::Image& fillImage = engine::UiKit::Fill(fill.Object(), {0.2f, 0.5f, 1, 1});
  fillImage.type = engine::ImageType::Filled;
  fillImage.fillMethod = engine::FillMethod::Horizontal;
  fillImage.fillAmount = 0.5f;
  engine::RectTransform& marker =
      kit.Node("Marker", &score.Object(), Place::At({400, 0}, {24, 70}, {0, 0.5f}));
  engine::UiKit::Fill(marker.Object(), engine::Color::White());
  game.Mode3ScoreObject = &score;
  game.Mode3ScoreImage = &fillImage;
  game.Mode3TargetPosition = &marker;
  score.Object().SetActive(false);
}

void BuildHomeScreen(const UiKit& kit, SceneObject* canvas, BuiltScreens& out,
                     const ScreensRecipe& recipe) {
  engine::RectTransform& root = kit.Stretch("HomeUICanvas", canvas);
  engine::UiKit::Fill(root.Object(), {0.1f, 0.12f, 0.2f, 1});
  auto& home = root.Object().AddComponent<HomeUICanvas>();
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
    if (!theme) continue;
    const float x = -500.0f + 500.0f * static_cast<float>(i % 3);
    // The top row clears the icons and their names in the corner.
    const std::size_t row = i / 3;
    const float y = 260.0f - 250.0f * static_cast<float>(row);
    engine::RectTransform& node = kit.Node(modes[i], &root.Object(), Place::At({x, y}, {420, 220}));
    kit.Picture(node.Object(), "ui/modes/" + std::string(GameStyleName(theme->style)) + ".png");
    node.Object().AddComponent<engine::Button>().onClick.AddPersistentListener(
        &home, ButtonFor(theme->style));
    auto& pop = node.Object().AddComponent<DWAnimation>();
    pop.dWAnimtionTypes = {DWAnimation::DWAnimtionType::Scale};
    kit.Node("Position", &node.Object(), Place::At({60, -40}, {10, 10}));
    // The theme's name on a dark strip along the bottom of its card, dark enough over the
    // palest card art for white letters to read.
    engine::RectTransform& caption = kit.Node(
        "Caption", &node.Object(), CaptionBand(*node.Object().GetComponent<engine::Image>()));
    engine::UiKit::Fill(caption.Object(), {0, 0, 0, 0.6f}).raycastTarget = false;
    kit.Caption(caption.Object(), GameStyleCaption(theme->style), {.fontSize = 40});
    home._btnModes.push_back(&node.Object());
  }
  const Vec2 topRight{1, 1};
  struct Icon {
    const char* name;
    float x;
    void (HomeUICanvas::*method)();
    const char* tag;
  };
  const std::array<Icon, 3> icons = {{{"BtnSetting", -90, &HomeUICanvas::BtnSetting, "Settings"},
                                      {"BtnCheckin", -230, &HomeUICanvas::BtnCheckin, "Daily"},
                                      {"BtnRate", -370, &HomeUICanvas::BtnRate, "Rate"}}};
  for (const Icon& icon : icons)
    kit.Tag(
        kit.PictureButton(icon.name, &root.Object(), Place::At({icon.x, -90}, {120, 120}, topRight),
                          icon.name, &home, icon.method)
            .Object(),
        icon.tag);
}

// The title written in a popup's header band, a row of the translation table by its text.
const char* PopupTitle(const std::string& popup) {
  static constexpr std::array<std::pair<const char*, const char*>, 5> kTitles = {{
      {"Unlock", "Unlock All"},
      {"UnlockOnce", "Add Slot"},
      {"Checkin", "Daily Reward"},
      {"Setting", "Settings"},
      {"Complete", "Battle Complete"},
  }};
  for (const auto& [name, title] : kTitles)
    if (popup == name) return title;
  return nullptr;
}

template <typename T>
T& BuildPopup(const UiKit& kit, SceneObject* layer, const SceneSettings::PopupSettings& settings) {
  const engine::PopupNodes nodes = kit.Popup(settings.popup + "Popup", layer, {0, 0, 0, 0.55f},
                                             "Panel", Place::At({0, 0}, {900, 640}));
  engine::RectTransform& root = nodes.backdrop;
  engine::RectTransform& panel = nodes.window;
  T& popup = root.Object().AddComponent<T>();
  popup.popup = ParsePopup(settings.popup).value_or(Popup::None);
  popup.popupAnimation =
      ParsePopupAnimation(settings.popupAnimation).value_or(PopupAnimation::None);
  engine::Image& picture = kit.Picture(kit.Stretch("Picture", &panel.Object()).Object(), "");
  if (!settings.panel.path.empty()) picture.sprite = engine::Sprite::LoadPng(settings.panel.path);
  if (const char* title = PopupTitle(settings.popup)) {
    // The panel art's header band is the top 110 of its 640 units.
    engine::RectTransform& header =
        kit.Node("Title", &panel.Object(), Place::At({0, 265}, {640, 100}));
    engine::Text& label = kit.Caption(header.Object(), title, {.fontSize = 56, .color = kInk});
    label.Object().AddComponent<LanguageLocalization>();
  }
  kit.PictureButton("BtnClose", &panel.Object(), Place::At({-60, -60}, {90, 90}, {1, 1}),
                    "BtnClose", static_cast<PopupCanvas*>(&popup), &PopupCanvas::Hide);
  popup.panel = &panel;
  root.Object().SetActive(false);
  return popup;
}

void BuildPopups(const UiKit& kit, SceneObject* canvas, BuiltScreens& out,
                 const ScreensRecipe& recipe) {
  engine::RectTransform& layer = kit.Stretch("PopupUICanvas", canvas);
  auto& popups = layer.Object().AddComponent<PopupUICanvas>();
  out.popups = &popups;
  std::vector<SceneSettings::PopupSettings> list;
  if (recipe.settings) list = recipe.settings->popupUICanvas;
  for (const auto& entry : list) {
    if (entry.popup == "Setting") {
      auto& setting = BuildPopup<SettingUICanvas>(kit, &layer.Object(), entry);
      SceneObject* panel = &setting.panel->Object();
      struct Toggle {
        const char* name;
        void (SettingUICanvas::*method)();
        SceneObject** field;
      };
      const std::array<Toggle, 3> toggles = {
          {{"Music", &SettingUICanvas::BtnMusic, &setting.Music},
           {"Sound", &SettingUICanvas::BtnSound, &setting.Sound},
           {"Vibration", &SettingUICanvas::BtnVibration, &setting.Vibration}}};
      // The rows stand on the three boxes drawn into the panel art, 130 apart.
      float y = 100;
      for (const Toggle& toggle : toggles) {
        engine::RectTransform& node = kit.Node(toggle.name, panel, Place::At({0, y}, {740, 100}));
        engine::UiKit::Fill(node.Object(),
                            engine::Color::Clear());  // the whole row takes the click
        node.Object().AddComponent<engine::Button>().onClick.AddPersistentListener(&setting,
                                                                                   toggle.method);
        kit.Label("Label", &node.Object(), Place::At({-130, 0}, {420, 100}), toggle.name,
                  {.fontSize = 44, .color = kInk, .alignment = engine::TextAnchor::MiddleLeft})
            .Object()
            .AddComponent<LanguageLocalization>();
        // The switch: a grey track reading "OFF" with its knob on the left, covered while on
        // by the green indicator (named after the row) reading "ON" with its knob on the right.
        const Place track = Place::At({255, 0}, {170, 64});
        engine::RectTransform& off = kit.Node("Switch", &node.Object(), track);
        engine::UiKit::Fill(off.Object(), kSwitchOff, false);
        kit.Label("Off", &off.Object(), Place::At({25, 0}, {100, 64}), "OFF",
                  {.fontSize = 30, .color = kInk});
        engine::UiKit::Fill(kit.Node("Knob", &off.Object(), Place::At({-55, 0}, {48, 48})).Object(),
                            engine::Color::White(), false);
        engine::RectTransform& on = kit.Node(toggle.name, &node.Object(), track);
        engine::UiKit::Fill(on.Object(), kSwitchOn, false);
        kit.Label("On", &on.Object(), Place::At({-25, 0}, {100, 64}), "ON", {.fontSize = 30});
        engine::UiKit::Fill(kit.Node("Knob", &on.Object(), Place::At({55, 0}, {48, 48})).Object(),
                            engine::Color::White(), false);
        *toggle.field = &node.Object();
        y -= 130;
      }
      popups.PopupCanvas.push_back(&setting);
      out.setting = &setting;
    } else {
      popups.PopupCanvas.push_back(&BuildPopup<PopupCanvas>(kit, &layer.Object(), entry));
    }
  }
}
// The UI sees the stage's world 30 units to the right and 1 unit down; one canvas in front of
// that camera holds every screen.
SceneObject& BuildCanvas(engine::Scene& scene, BuiltScreens& out, const ScreensRecipe& recipe) {
  SceneObject& cameraObject = scene.CreateObject("UICamera");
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
  out.uiCamera->clearColor = false;

  SceneObject& canvasObject = scene.CreateObject("Canvas");
  out.canvas = &canvasObject.AddComponent<engine::Canvas>();
  out.canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  out.canvas->worldCamera = out.uiCamera;
  out.canvas->planeDistance = 10;
  out.canvas->UpdateLayout();
  return canvasObject;
}

// The tutorial's pointing hand, hidden until the tutorial shows it.
SceneObject& BuildHand(const UiKit& kit, SceneObject& canvas, const ScreensRecipe& recipe) {
  engine::RectTransform& hand = kit.Node("Hand", &canvas, Place::At({0, 0}, {140, 140}));
  kit.Picture(hand.Object(), "").raycastTarget = false;
  if (recipe.settings && recipe.settings->tutorial.hand.IsSet())
    hand.Object().GetComponent<engine::Image>()->sprite =
        engine::Sprite::LoadPng(recipe.settings->tutorial.hand.path);
  hand.Object().SetActive(false);
  return hand.Object();
}

// The overlay that covers every screen change.
void BuildChangeOverlay(const UiKit& kit, SceneObject& canvas, BuiltScreens& out,
                        const ScreensRecipe& recipe) {
  engine::RectTransform& overlay = kit.Stretch("GameLoadingUICanvas", &canvas);
  auto& group = overlay.Object().AddComponent<engine::AlphaGroup>();
  auto& loading = overlay.Object().AddComponent<GameLoadingUICanvas>();
  engine::RectTransform& overlayContent = kit.Stretch("Content", &overlay.Object());
  engine::UiKit::Fill(overlayContent.Object(), {0.05f, 0.05f, 0.08f, 1});
  kit.Caption(overlayContent.Object(), "Loading...", {.fontSize = 64});
  overlayContent.Object().SetActive(false);
  loading._canvasGroup = &group;
  loading._content = &overlayContent.Object();
  loading.ads = recipe.ads;
  out.loading = &loading;
}

// The start-up loading screen: the application controller shows and finishes it.
void BuildStartupScreen(const UiKit& kit, SceneObject& canvas, BuiltScreens& out,
                        const ScreensRecipe& recipe) {
  engine::RectTransform& startup = kit.Stretch("LoadingCanvas", &canvas);
  engine::UiKit::Fill(startup.Object(), {0.07f, 0.08f, 0.14f, 1});
  auto& startupGroup = startup.Object().AddComponent<engine::AlphaGroup>();
  auto& startupCanvas = startup.Object().AddComponent<LoadingCanvas>();
  engine::RectTransform& track =
      kit.Node("Track", &startup.Object(), Place::At({0, -300}, {1000, 36}));
  engine::UiKit::Fill(track.Object(), {1, 1, 1, 0.2f});
  engine::RectTransform& progress = kit.Stretch("Progress", &track.Object());
  engine::Image& bar = engine::UiKit::Fill(progress.Object(), {0.23f, 0.53f, 1, 1});
  bar.type = engine::ImageType::Filled;
  bar.fillMethod = engine::FillMethod::Horizontal;
  bar.fillAmount = 0;
  // The first thing the player sees at every launch: its lettering is kept once rasterised.
  kit.Caption(startup.Object(), "Loopstage", {.fontSize = 120}).keepRasterised = true;
  startupCanvas.canvasGroup = &startupGroup;
  startupCanvas.progress = &bar;
  if (recipe.ads) startupCanvas.showBanner = [ads = recipe.ads] { ads->ShowBanner(); };
  startup.Object().SetActive(false);
  out.loadingCanvas = &startupCanvas;
}

// The screen manager over the built screens, and the tutorial with its hand.
void BuildSystems(engine::Scene& scene, SceneObject& hand, BuiltScreens& out,
                  const ScreensRecipe& recipe) {
  SceneObject& systems = scene.CreateObject("CanvasSystem");
  auto& canvasSystem = systems.AddComponent<CanvasSystem>();
  canvasSystem._homeUICanvas = out.home;
  canvasSystem._gameUICanvas = out.game;
  canvasSystem._popupUICanvas = out.popups;
  canvasSystem._loadingUICanvas = out.loading;
  canvasSystem._screenUICanvas = {&out.home->Object(), &out.game->Object()};
  out.canvasSystem = &canvasSystem;

  SceneObject& tutorialObject = scene.CreateObject("TutorialSystem");
  out.tutorial = &tutorialObject.AddComponent<TutorialSystem>();
  out.tutorial->hand = &hand;
  if (recipe.settings) {
    out.tutorial->_isTutorial = recipe.settings->tutorial._isTutorial;
    out.tutorial->_autoDelay = recipe.settings->tutorial._autoDelay;
  }
}

}  // namespace

BuiltScreens ScreensBuilder::Build(engine::Scene& scene, const ScreensRecipe& recipe) {
  BuiltScreens out;
  const UiKit kit{scene, recipe.mediaDir};
  SceneObject& canvas = BuildCanvas(scene, out, recipe);

  // Before the labels it translates: each one looks its text up when it is first enabled.
  SceneObject& localization = scene.CreateObject("LanguageLocalizationData");
  out.localization = &localization.AddComponent<LanguageLocalizationData>();
  out.localization->languageTranslate = recipe.translations;

  BuildGameScreen(kit, &canvas, out, recipe);
  BuildHomeScreen(kit, &canvas, out, recipe);
  BuildPopups(kit, &canvas, out, recipe);
  SceneObject& hand = BuildHand(kit, canvas, recipe);
  BuildChangeOverlay(kit, canvas, out, recipe);
  BuildStartupScreen(kit, canvas, out, recipe);
  BuildSystems(scene, hand, out, recipe);

  DesktopControlsBuilder::Build(scene, canvas, out, recipe);
  return out;
}
