#include "game/desktop/desktop_controls_builder.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/desktop/help_overlay.h"
#include "game/desktop/keyboard_keys.h"
#include "game/desktop/keyboard_play.h"
#include "game/desktop/mix_recording.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"

namespace {
using engine::SceneObject;
using engine::Vec2;

constexpr engine::Color kFocusColour{1.0f, 0.82f, 0.4f, 1};  // the highlight's warm yellow
constexpr engine::Color kPanelColour{0.07f, 0.09f, 0.16f, 0.96f};

using engine::Place;
using engine::UiKit;

// The game screen's record and help buttons stand one above the other at the right edge, clear
// of the rightmost slots' figures and far enough apart, and below the unlock-all button, that a
// tooltip under one is not hidden by the next; the recording's notice runs between the banner's
// band and the back row's heads.
constexpr engine::Vec2 kSideButton{100, 100};
constexpr engine::Vec2 kRecordAt{-60, -245};
constexpr engine::Vec2 kHelpAt{-60, -390};

HelpOverlay& BuildHelp(const UiKit& kit, SceneObject& canvas) {
  const float rowHeight = 48;
  const float height = 230 + rowHeight * static_cast<float>(kKeyHelp.size());
  // The dimmed backdrop takes every touch; a click on it closes the help. The panel's top stays
  // below the band where the banner shows.
  constexpr float kBannerBand = 110;
  const engine::PopupNodes nodes =
      kit.Popup("HelpOverlay", &canvas, {0, 0, 0, 0.7f}, "Panel",
                Place::At({0, 540 - kBannerBand - height / 2}, {1500, height}));
  engine::RectTransform& root = nodes.backdrop;
  engine::RectTransform& panel = nodes.window;
  auto& help = root.Object().AddComponent<HelpOverlay>();
  root.Object().AddComponent<engine::Button>().onClick.AddPersistentListener(&help,
                                                                             &HelpOverlay::Hide);
  engine::UiKit::Fill(panel.Object(), kPanelColour, true);
  // A header band in the popups' blue, under the title.
  engine::RectTransform& band =
      kit.Node("Band", &panel.Object(), Place::Span({0, 1}, {1, 1}, {0, 120}, {0, -60}));
  engine::UiKit::Fill(band.Object(), {0.23f, 0.53f, 1, 0.35f}, false);
  engine::RectTransform& title =
      kit.Node("Title", &panel.Object(), Place::At({0, -60}, {1200, 90}, {0.5f, 1}));
  kit.Caption(title.Object(), "Keys", {.fontSize = 68, .color = kFocusColour});
  float y = -150;
  std::string_view section;
  for (const KeyHelpLine& line : kKeyHelp) {
    engine::RectTransform& row =
        kit.Node("Row", &panel.Object(), Place::At({0, y}, {1400, rowHeight}, {0.5f, 1}));
    if (line.section != section) {
      section = line.section;
      engine::RectTransform& head =
          kit.Node("Section", &row.Object(), Place::At({-610, 0}, {240, 48}));
      kit.Caption(head.Object(), std::string(section),
                  {.fontSize = 34,
                   .color = {0.6f, 0.75f, 1, 1},
                   .alignment = engine::TextAnchor::MiddleLeft});
    }
    engine::RectTransform& keys = kit.Node("Keys", &row.Object(), Place::At({-230, 0}, {440, 48}));
    kit.Caption(
        keys.Object(), std::string(line.keys),
        {.fontSize = 36, .color = kFocusColour, .alignment = engine::TextAnchor::MiddleRight});
    engine::RectTransform& action =
        kit.Node("Action", &row.Object(), Place::At({380, 0}, {700, 48}));
    kit.Caption(action.Object(), std::string(line.action),
                {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft});
    y -= rowHeight;
  }
  engine::RectTransform& close =
      kit.Node("Hint", &panel.Object(), Place::At({0, 42}, {1200, 60}, {0.5f, 0}));
  kit.Caption(close.Object(), "H, F1 or Escape to close",
              {.fontSize = 30, .color = {0.7f, 0.7f, 0.75f, 1}});
  root.Object().SetActive(false);
  return help;
}

MixRecording& BuildRecording(const UiKit& kit, SceneObject& canvas, SceneObject& gameScreen) {
  // The notice hangs under the top buttons, in the middle, over both screens.
  engine::RectTransform& notice =
      kit.Node("RecordingNotice", &canvas, Place::At({0, -130}, {1500, 60}, {0.5f, 1}));
  auto& recording = notice.Object().AddComponent<MixRecording>();
  engine::RectTransform& back =
      kit.Node("Background", &notice.Object(), Place::At({0, 0}, {400, 60}));
  recording.labelBackground = &engine::UiKit::Fill(back.Object(), {0, 0, 0, 0.6f}, false);
  recording.label = &kit.Caption(back.Object(), "", {.fontSize = 34});
  back.Object().SetActive(false);

  engine::Button& button =
      kit.PictureButton("BtnRecord", &gameScreen, Place::At(kRecordAt, kSideButton, {1, 1}),
                        "BtnRecord", &recording, &MixRecording::BtnRecord);
  kit.Tag(button.Object(), "Record", true);
  recording.buttonImage = button.Object().GetComponent<engine::Image>();
  recording.recordSprite = recording.buttonImage->sprite;
  recording.stopSprite =
      engine::Sprite::LoadPng((kit.Media() / "ui/buttons/BtnRecordStop.png").string());
  return recording;
}
}  // namespace

void DesktopControlsBuilder::Build(engine::Scene& scene, SceneObject& canvas, BuiltScreens& out,
                                   const ScreensRecipe& recipe) {
  const UiKit kit{scene, recipe.mediaDir};
  // Frames and the notice go right under the popup layer: above both screens, below popups
  // and the loading overlays.
  const int underPopups = out.popups ? out.popups->Object().SiblingIndex() : -1;
  engine::RectTransform& focus = kit.Frame("KeyboardFocus", &canvas, 8, kFocusColour);
  engine::RectTransform& figure = kit.Frame("KeyboardFigure", &canvas, 6, kFocusColour);
  SceneObject* gameScreen = out.game ? &out.game->Object() : &canvas;
  out.recording = &BuildRecording(kit, canvas, *gameScreen);
  if (underPopups >= 0) {
    focus.Object().SetSiblingIndex(underPopups);
    figure.Object().SetSiblingIndex(underPopups + 1);
    out.recording->Object().SetSiblingIndex(underPopups + 2);
  }
  out.help = &BuildHelp(kit, canvas);

  kit.Tag(kit.PictureButton("BtnHelp", gameScreen, Place::At(kHelpAt, kSideButton, {1, 1}),
                            "BtnHelp", out.help, &HelpOverlay::Toggle)
              .Object(),
          "Help", true);
  // On the home screen it stands at the left under My mixes: the top edge's middle is the
  // banner's, and the other icons fill the right corner.
  if (out.home)
    kit.Tag(kit.PictureButton("BtnHelp", &out.home->Object(),
                              Place::At({100, -230}, {120, 120}, {0, 1}), "BtnHelp", out.help,
                              &HelpOverlay::Toggle)
                .Object(),
            "Help");

  SceneObject& keys = scene.CreateObject("KeyboardPlay");
  auto& play = keys.AddComponent<KeyboardPlay>();
  play.canvasSystem = out.canvasSystem;
  play.home = out.home;
  play.game = out.game;
  play.popups = out.popups;
  play.loading = out.loading;
  play.startup = out.loadingCanvas;
  play.help = out.help;
  play.recording = out.recording;
  play.focusFrame = &focus;
  play.figureFrame = &figure;
  out.keyboard = &play;
}
