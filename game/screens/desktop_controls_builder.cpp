/*
 * Adds the keyboard and help controls to screens that are already built: two highlight frames, the
 * recording notice and button, the help overlay with its buttons, and the KeyboardPlay component
 * that ties them together. Parts makes the nodes, and BuildHelp and BuildRecording assemble the
 * larger pieces from it. Build places the frames and the notice in the canvas order, stores
 * recording, help and keyboard in `out`, and hands KeyboardPlay its pointers last, when the pieces
 * exist.
 */
#include "game/screens/desktop_controls_builder.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/help_overlay.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/keyboard_keys.h"
#include "game/screens/keyboard_play.h"
#include "game/screens/mix_recording.h"
#include "game/screens/popup_ui_canvas.h"

namespace {
using engine::SceneObject;
using engine::Vec2;

constexpr engine::Color kFocusColour{1.0f, 0.82f, 0.4f, 1};  // the highlight's warm yellow
constexpr engine::Color kPanelColour{0.07f, 0.09f, 0.16f, 0.96f};

struct Parts {
  engine::Scene& scene;
  std::filesystem::path media;

  // With both anchors on one point, `size` is the node's size and `at` its offset from that point
  // of the parent: anchor {1, 1} with {-90, -230} lies 90 left of and 230 below the top right
  // corner.
  engine::RectTransform& Node(const std::string& name, SceneObject* parent, Vec2 at, Vec2 size,
                              Vec2 anchor = {0.5f, 0.5f}) const {
    SceneObject& o = scene.CreateObject(name, parent);
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(at);
    return rect;
  }
  engine::RectTransform& Stretch(const std::string& name, SceneObject* parent) const {
    engine::RectTransform& rect = Node(name, parent, {0, 0}, {0, 0});
    // Anchors on opposite corners make the node follow its parent's size, and the zero size passed
    // to Node adds nothing to it. The position is set again because it is measured from the
    // anchors just changed.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.SetAnchoredPosition({0, 0});
    return rect;
  }
  engine::Image& Fill(SceneObject& o, engine::Color colour, bool takesTouches = false) const {
    auto& image = o.AddComponent<engine::Image>();
    image.color = colour;
    // Off unless asked for, so that bands and frame bars do not catch touches meant for what lies
    // below them.
    image.raycastTarget = takesTouches;
    return image;
  }
  engine::Text& Label(SceneObject& parent, const std::string& text, float size,
                      engine::TextAnchor alignment, engine::Color colour) const {
    // The text fills `parent`, so a caller places and sizes it through that node.
    engine::RectTransform& rect = Stretch("Label", &parent);
    auto& label = rect.Object().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.alignment = alignment;
    label.color = colour;
    label.raycastTarget = false;
    return label;
  }
  // A button with its generated picture; the caller adds the listener.
  engine::Button& PictureButton(const std::string& name, SceneObject* parent, Vec2 at,
                                Vec2 anchor) const {
    engine::RectTransform& rect = Node(name, parent, at, {120, 120}, anchor);
    auto& image = rect.Object().AddComponent<engine::Image>();
    image.sprite = engine::Sprite::LoadPng((media / "ui/buttons" / (name + ".png")).string());
    image.preserveAspect = true;
    return rect.Object().AddComponent<engine::Button>();
  }
  // An outline of four bars inside its node: it frames whatever the node is sized to.
  engine::RectTransform& Frame(const std::string& name, SceneObject* parent,
                               float thickness) const {
    engine::RectTransform& frame = Node(name, parent, {0, 0}, {100, 100});
    struct Edge {
      const char* name;
      Vec2 min, max, size;
    };
    // Each bar stretches along its edge with no added length and keeps a fixed thickness across
    // it. The top bar runs from {0, 1} to {1, 1}, so a frame resized to 300 by 200 has a top bar
    // 300 long and as thick as before.
    const Edge edges[] = {{"Top", {0, 1}, {1, 1}, {0, thickness}},
                          {"Bottom", {0, 0}, {1, 0}, {0, thickness}},
                          {"Left", {0, 0}, {0, 1}, {thickness, 0}},
                          {"Right", {1, 0}, {1, 1}, {thickness, 0}}};
    for (const Edge& edge : edges) {
      engine::RectTransform& bar = Node(edge.name, &frame.Object(), {0, 0}, edge.size);
      // Node set the bar up for centred anchors, so size and position are given again once the
      // anchors have moved to the edge.
      bar.anchorMin = edge.min;
      bar.anchorMax = edge.max;
      bar.sizeDelta = edge.size;
      bar.SetAnchoredPosition({0, 0});
      Fill(bar.Object(), kFocusColour);
    }
    // The frame starts hidden, and its 100 by 100 is only a starting size.
    frame.Object().SetActive(false);
    return frame;
  }
};

// The backdrop, the panel and the closing listener all hang on one root, so switching the root off
// at the end hides the whole help at once.
HelpOverlay& BuildHelp(const Parts& parts, SceneObject& canvas) {
  engine::RectTransform& root = parts.Stretch("HelpOverlay", &canvas);
  HelpOverlay& help = root.Object().AddComponent<HelpOverlay>();
  // The dimmed backdrop takes every touch; a click on it closes the help.
  parts.Fill(root.Object(), {0, 0, 0, 0.7f}, true);
  root.Object().AddComponent<engine::Button>().onClick.AddPersistentListener(&help,
                                                                             &HelpOverlay::Hide);
  const float rowHeight = 52;
  // The panel grows with the key list: ten rows make 260 + 520 = 780. The rows then end 664 below
  // the top edge, which leaves 116 at the bottom for the closing hint.
  const float height = 260 + rowHeight * static_cast<float>(kKeyHelp.size());
  engine::RectTransform& panel = parts.Node("Panel", &root.Object(), {0, 0}, {1500, height});
  parts.Fill(panel.Object(), kPanelColour, true);
  // A header band in the popups' blue, under the title.
  engine::RectTransform& band = parts.Node("Band", &panel.Object(), {0, -70}, {0, 140}, {0.5f, 1});
  // Re-anchored from corner to corner of the top edge, the band follows the panel's width; in
  // sizeDelta the 0 is extra width and the 140 the height.
  band.anchorMin = {0, 1};
  band.anchorMax = {1, 1};
  band.sizeDelta = {0, 140};
  band.SetAnchoredPosition({0, -70});
  parts.Fill(band.Object(), {0.23f, 0.53f, 1, 0.35f});
  engine::RectTransform& title =
      parts.Node("Title", &panel.Object(), {0, -70}, {1200, 90}, {0.5f, 1});
  parts.Label(title.Object(), "Keys", 72, engine::TextAnchor::MiddleCenter, kFocusColour);
  // The first row's centre; at 52 high the row begins 144 below the top, just clear of the 140
  // high band.
  float y = -170;
  std::string_view section;
  for (const KeyHelpLine& line : kKeyHelp) {
    engine::RectTransform& row =
        parts.Node("Row", &panel.Object(), {0, y}, {1400, rowHeight}, {0.5f, 1});
    // A heading is written only where the section changes, so the lines of one section have to
    // stand together in kKeyHelp or its heading appears again.
    if (line.section != section) {
      section = line.section;
      engine::RectTransform& head = parts.Node("Section", &row.Object(), {-610, 0}, {240, 48});
      parts.Label(head.Object(), std::string(section), 34, engine::TextAnchor::MiddleLeft,
                  {0.6f, 0.75f, 1, 1});
    }
    // Keys are aligned right and end at -10, actions are aligned left and start at 30, so the two
    // columns meet across a gap of 40 in every row.
    engine::RectTransform& keys = parts.Node("Keys", &row.Object(), {-230, 0}, {440, 48});
    parts.Label(keys.Object(), std::string(line.keys), 36, engine::TextAnchor::MiddleRight,
                kFocusColour);
    engine::RectTransform& action = parts.Node("Action", &row.Object(), {380, 0}, {700, 48});
    parts.Label(action.Object(), std::string(line.action), 34, engine::TextAnchor::MiddleLeft,
                engine::Color::White());
    y -= rowHeight;
  }
  engine::RectTransform& close =
      parts.Node("Hint", &panel.Object(), {0, 50}, {1200, 60}, {0.5f, 0});
  parts.Label(close.Object(), "H, F1 or Escape to close", 30, engine::TextAnchor::MiddleCenter,
              {0.7f, 0.7f, 0.75f, 1});
  root.Object().SetActive(false);
  return help;
}

MixRecording& BuildRecording(const Parts& parts, SceneObject& canvas, SceneObject& gameScreen) {
  // The notice hangs under the top buttons, in the middle, over both screens.
  engine::RectTransform& notice =
      parts.Node("RecordingNotice", &canvas, {0, -200}, {1200, 80}, {0.5f, 1});
  // The component sits on the notice node, which stays active; only the background below it is
  // switched off, so the recording component is not disabled along with its label.
  MixRecording& recording = notice.Object().AddComponent<MixRecording>();
  engine::RectTransform& back = parts.Node("Background", &notice.Object(), {0, 0}, {400, 80});
  recording.labelBackground = &parts.Fill(back.Object(), {0, 0, 0, 0.6f});
  recording.label =
      &parts.Label(back.Object(), "", 40, engine::TextAnchor::MiddleCenter, engine::Color::White());
  back.Object().SetActive(false);

  // The button belongs to the game screen and disappears with it, while the notice is a child of
  // the canvas and can show over either screen.
  engine::Button& button = parts.PictureButton("BtnRecord", &gameScreen, {-90, -230}, {1, 1});
  button.onClick.AddPersistentListener(&recording, &MixRecording::BtnRecord);
  recording.buttonImage = button.Object().GetComponent<engine::Image>();
  // The picture the button was made with is kept as the record sprite, so only the stop picture
  // needs loading here.
  recording.recordSprite = recording.buttonImage->sprite;
  recording.stopSprite =
      engine::Sprite::LoadPng((parts.media / "ui/buttons/BtnRecordStop.png").string());
  return recording;
}
}  // namespace

void DesktopControlsBuilder::Build(engine::Scene& scene, SceneObject& canvas, BuiltScreens& out,
                                   const ScreensSpec& recipe) {
  const Parts parts{scene, recipe.mediaDir};
  // Frames and the notice go right under the popup layer: above both screens, below popups
  // and the loading overlays.
  const int underPopups = out.popups ? out.popups->Object().SiblingIndex() : -1;
  engine::RectTransform& focus = parts.Frame("KeyboardFocus", &canvas, 8);
  engine::RectTransform& figure = parts.Frame("KeyboardFigure", &canvas, 6);
  // Without a game screen the record and help buttons go straight onto the canvas.
  SceneObject* gameScreen = out.game ? &out.game->Object() : &canvas;
  out.recording = &BuildRecording(parts, canvas, *gameScreen);
  // Each insertion pushes the popup layer up by one: with popups at index 2 the frames take 2 and
  // 3, the notice takes 4 and the popups end at 5. Without a popup layer the nodes stay where they
  // were created.
  if (underPopups >= 0) {
    focus.Object().SetSiblingIndex(underPopups);
    figure.Object().SetSiblingIndex(underPopups + 1);
    out.recording->Object().SetSiblingIndex(underPopups + 2);
  }
  // Built before the help buttons, whose listeners need its address. It is not moved below the
  // popups as the frames are.
  out.help = &BuildHelp(parts, canvas);

  // The record and help buttons are 120 wide with centres at -90 and -230, which leaves 20 between
  // them.
  parts.PictureButton("BtnHelp", gameScreen, {-230, -230}, {1, 1})
      .onClick.AddPersistentListener(out.help, &HelpOverlay::Toggle);
  if (out.home)
    parts.PictureButton("BtnHelp", &out.home->Object(), {-510, -90}, {1, 1})
        .onClick.AddPersistentListener(out.help, &HelpOverlay::Toggle);

  // No parent is given, so the object lies outside both screens and hiding either of them does not
  // switch the keyboard off.
  SceneObject& keys = scene.CreateObject("KeyboardPlay");
  KeyboardPlay& play = keys.AddComponent<KeyboardPlay>();
  // The pointers are copied from `out` as they are now, so help and recording have to be set
  // before this; a screen that was not built is passed on as null.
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
