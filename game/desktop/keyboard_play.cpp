/*
 * Turns each frame's key presses into actions. A press is offered to the window keys first, then
 * to the topmost input layer, then to the help keys, and what is left goes to the home or game
 * screen's handler. OnEnable registers three layers whose callbacks look at the live screens, and
 * OnDisable removes them by their stored ids. Update places the two frames after the keys, so a
 * moved highlight is drawn at its new place in the same frame. Both screens share focusVisible_:
 * while it is false, an arrow that moves the highlight, Tab or a confirm key only brings the
 * highlight back.
 */
#include "game/desktop/keyboard_play.h"

#include <algorithm>

#include "base/screenshot/screen_shot_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/window_control.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "game/desktop/help_overlay.h"
#include "game/desktop/mix_recording.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_loading_ui_canvas.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/loading_canvas.h"
#include "game/screens/popup_ui_canvas.h"

namespace {
using engine::KeyCode;

bool IsConfirm(KeyCode key) {
  return key == KeyCode::Return || key == KeyCode::KeypadEnter || key == KeyCode::Space;
}

// The orders of the screens' input layers; ads and the platform's dialogs draw above them all.
constexpr int kLoadingLayer = 100;
// A higher order lies on top: with the help open over a popup, Escape goes to the help and the
// popup stays.
constexpr int kPopupLayer = 200;
constexpr int kHelpLayer = 300;

// The home screen's theme buttons stand in rows of three.
constexpr int kHomeColumns = 3;
}  // namespace

// Copied pointers still name the source's screens, so each is passed through the map to get its
// counterpart in the clone.
void KeyboardPlay::OnCloned(const engine::CloneMap& map) {
  canvasSystem = map.Map(canvasSystem);
  home = map.Map(home);
  game = map.Map(game);
  popups = map.Map(popups);
  loading = map.Map(loading);
  startup = map.Map(startup);
  help = map.Map(help);
  recording = map.Map(recording);
  focusFrame = map.Map(focusFrame);
  figureFrame = map.Map(figureFrame);
}

// Without a canvas system, or on a screen other than home and game, the answer is Other, and
// HandleKey then does nothing with the key.
KeyboardPlay::Where KeyboardPlay::Screen() const {
  if (!canvasSystem) return Where::Other;
  if (canvasSystem->ScreenID == CanvasSystem::kHome) return Where::Home;
  if (canvasSystem->ScreenID == CanvasSystem::kGame) return Where::Game;
  return Where::Other;
}

bool KeyboardPlay::Blocked() const {
  // Behind a loading screen the screens are changing: keys wait until it has gone.
  if (startup && startup->Object().ActiveInHierarchy()) return true;
  // The start-up screen counts by its object being active in the hierarchy, this one by the own
  // switch of its _content.
  return loading && loading->_content && loading->_content->ActiveSelf();
}

// The callbacks capture this, so the layers must be gone before the component is; the ids in
// layers_ let OnDisable take them out. The loading layer has no key handler, because it is there
// to hold keys back and not to act on them.
void KeyboardPlay::OnEnable() {
  auto* events = GetEngine().GetService<engine::EventSystem>();
  if (!events) return;
  engine::InputLayers& layers = events->Layers();
  // Drawn in this order: the loading screens under the popups under the help.
  layers_.push_back(layers.AddLayer({kLoadingLayer, [this] { return Blocked(); }, {}}));
  layers_.push_back(layers.AddLayer({kPopupLayer, [this] { return popups && popups->IsCanvas(); },
                                     [this](const engine::Input::KeyPress& press) {
                                       // Repeats are dropped, so holding Escape acts once.
                                       if (press.key != KeyCode::Escape || press.repeat) return;
                                       // One press hides every active popup, not just the one on
                                       // top. The layer's condition has already made sure that
                                       // popups is set.
                                       for (PopupCanvas* popup : popups->PopupCanvas)
                                         if (popup && popup->IsActive) popup->Hide();
                                     }}));
  layers_.push_back(layers.AddLayer({kHelpLayer, [this] { return help && help->IsShown(); },
                                     [this](const engine::Input::KeyPress& press) {
                                       if (press.repeat) return;
                                       // While the help is up, its layer gets H and F1 before
                                       // HandleAnywhere could toggle it, so closing by those keys
                                       // has to be handled here.
                                       if (press.key == KeyCode::Escape ||
                                           press.key == KeyCode::H || press.key == KeyCode::F1)
                                         help->Hide();
                                     }}));
}

void KeyboardPlay::OnDisable() {
  if (auto* events = GetEngine().GetService<engine::EventSystem>())
    for (int id : layers_) events->Layers().RemoveLayer(id);
  // Emptied so that a later OnEnable starts a new list and the old ids are not removed a second
  // time.
  layers_.clear();
}

void KeyboardPlay::Update() {
  auto* input = GetEngine().GetService<engine::Input>();
  if (input) {
    // The pointer took over: the keyboard's highlight steps aside until a key brings it back.
    if (input->GetMouseButtonDown(0)) focusVisible_ = false;
    // A click is dealt with before the keys, so a key pressed in the same frame finds the
    // highlight hidden and brings it back. Presses run in list order, each seeing what the one
    // before it changed.
    for (const engine::Input::KeyPress& press : input->KeyPresses()) HandleKey(press);
  }
  // Runs with or without a key, because a layer can open or the selected figure can go away
  // between presses.
  UpdateFrames();
}

void KeyboardPlay::HandleKey(const engine::Input::KeyPress& press) {
  // While a screen of its own takes the keyboard (a name being typed), its letters are not
  // the window's keys; the layers over it still take theirs first.
  const bool taken = keyboardTaken && keyboardTaken();
  if (!taken && HandleWindowKeys(press)) return;
  auto* events = GetEngine().GetService<engine::EventSystem>();
  if (events && events->Layers().HandKey(press)) return;
  if (taken) return;
  // A Control chord is a command of its own (Ctrl+S saves the mix), not a stage key.
  auto* input = GetEngine().GetService<engine::Input>();
  // This test comes after the window keys and the layers: Ctrl with R still toggles recording,
  // while Ctrl with S stops here before it could solo a figure.
  if (input && (input->GetKey(KeyCode::LeftControl) || input->GetKey(KeyCode::RightControl)))
    return;
  if (HandleAnywhere(press)) return;
  switch (Screen()) {
    case Where::Home:
      HandleHome(press);
      break;
    case Where::Game:
      HandleGame(press);
      break;
    case Where::Other:
      break;
  }
}

// True means the key is used up, even when the service behind it is missing, so it goes no
// further.
bool KeyboardPlay::HandleWindowKeys(const engine::Input::KeyPress& press) {
  // A held key's repeats are not claimed, so one hold of P saves one picture and one hold of R
  // does not start and stop the recording in turn.
  if (press.repeat) return false;
  switch (press.key) {
    case KeyCode::F12:
    case KeyCode::P:
      if (ScreenShotManager* shots = ScreenShotManager::Get()) shots->TakeScreenShot();
      return true;
    case KeyCode::F11:
      if (auto* window = GetEngine().GetService<engine::WindowControl>())
        window->ToggleFullscreen();
      return true;
    case KeyCode::R:
      // The mix is recorded whatever is over the screen, but not while screens change.
      if (recording && !Blocked()) recording->BtnRecord();
      return true;
    default:
      return false;
  }
}

bool KeyboardPlay::HandleAnywhere(const engine::Input::KeyPress& press) {
  if (press.repeat) return false;
  switch (press.key) {
    case KeyCode::H:
    case KeyCode::F1:
      if (help) help->Toggle();
      return true;
    default:
      return false;
  }
}

bool KeyboardPlay::Reveal() {
  if (focusVisible_) return false;
  focusVisible_ = true;
  return true;
}

void KeyboardPlay::HandleHome(const engine::Input::KeyPress& press) {
  if (!home || home->_btnModes.empty()) return;
  const int count = static_cast<int>(home->_btnModes.size());
  int step = 0;
  switch (press.key) {
    case KeyCode::LeftArrow:
      step = -1;
      break;
    case KeyCode::RightArrow:
      step = 1;
      break;
    case KeyCode::UpArrow:
      step = -kHomeColumns;
      break;
    case KeyCode::DownArrow:
      step = kHomeColumns;
      break;
    case KeyCode::Tab:
      step = press.shift ? -1 : 1;
      break;
    default:
      break;
  }
  // The index may be left over from a longer list. Clamping it first keeps the steps and the
  // lookup below in range, and count is at least 1 here.
  homeIndex_ = std::clamp(homeIndex_, 0, count - 1);
  if (step != 0) {
    if (Reveal()) return;
    // Tab and Left/Right run on through the rows and wrap; Up and Down stop at the edges.
    if (press.key == KeyCode::UpArrow || press.key == KeyCode::DownArrow) {
      // With seven themes, Down from index 3 goes to 6, but Down from 5 would give 8 and is
      // refused.
      if (homeIndex_ + step >= 0 && homeIndex_ + step < count) homeIndex_ += step;
    } else {
      // Adding count keeps a step to the left from going negative: with six themes, Left from 0
      // gives (0 - 1 + 6) % 6 = 5.
      homeIndex_ = (homeIndex_ + step + count) % count;
    }
    return;
  }
  if (IsConfirm(press.key) && !press.repeat) {
    // Enter with the highlight hidden only shows it, so no theme starts before the player sees
    // which one is chosen.
    if (Reveal()) return;
    if (auto* button =
            home->_btnModes[static_cast<size_t>(homeIndex_)]->GetComponent<engine::Button>())
      button->Press();
  }
}

engine::SceneObject* KeyboardPlay::Focused() const {
  switch (Screen()) {
    case Where::Home:
      // Checked here as well, because this can run before a key press has clamped the index.
      if (home && homeIndex_ >= 0 && homeIndex_ < static_cast<int>(home->_btnModes.size()))
        return home->_btnModes[static_cast<size_t>(homeIndex_)];
      return nullptr;
    case Where::Game: {
      // The list is rebuilt on each call, so barIndex_ can lie past its end after an item was
      // hidden; the result is then null and the frame disappears.
      const auto items = BarItems();
      if (barIndex_ >= 0 && barIndex_ < static_cast<int>(items.size()))
        return items[static_cast<size_t>(barIndex_)];
      return nullptr;
    }
    case Where::Other:
      return nullptr;
  }
  return nullptr;
}

void KeyboardPlay::FrameAround(engine::RectTransform& frame,
                               const engine::SceneObject* target) const {
  const auto* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) {
    frame.Object().SetActive(false);
    return;
  }
  std::array<engine::Vec3, 4> corners;
  rect->GetWorldCorners(corners);
  // World size divided by the parent's scale gives the frame's size in its own units. With a
  // target 300 wide in the world, a parent scale of 1.5 and the default padding, the width is 300
  // / 1.5 + 2 * 12 = 224. A scale of zero is replaced by 1 to avoid dividing by it.
  const engine::Vec3 scale =
      frame.Object().Parent() ? frame.Object().Parent()->LossyScale() : engine::Vec3::One();
  const float sx = scale.x != 0 ? scale.x : 1;
  const float sy = scale.y != 0 ? scale.y : 1;
  frame.sizeDelta = {(corners[2].x - corners[0].x) / sx + 2 * focusPadding,
                     (corners[2].y - corners[0].y) / sy + 2 * focusPadding};
  // The midpoint of two opposite corners is the target's centre whatever its pivot is. The frame
  // keeps its own z, so its depth does not change.
  const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
  frame.Object().SetWorldPosition({centre.x, centre.y, frame.Object().WorldPosition().z});
  LayOutEdges(frame);
  frame.Object().SetActive(true);
}

// Call it after the frame's new size is set, since the size change is what puts the edges out of
// place.
void KeyboardPlay::LayOutEdges(engine::RectTransform& frame) {
  // A node's position is kept when its parent changes size, so the edges are put back on
  // their anchors.
  for (engine::SceneObject* edge : frame.Object().Children())
    if (auto* rect = edge->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
}

void KeyboardPlay::UpdateFrames() {
  const auto* events = GetEngine().GetService<engine::EventSystem>();
  // Covered() also takes in layers that other code added, so an ad or a dialog hides both frames
  // too.
  const bool covered = Blocked() || (events && events->Layers().Covered());
  if (focusFrame) {
    engine::SceneObject* target = focusVisible_ && !covered ? Focused() : nullptr;
    // The whole hierarchy is checked, so a button that is on but sits in a switched-off screen
    // gets no frame.
    if (target && target->ActiveInHierarchy())
      FrameAround(*focusFrame, target);
    else
      focusFrame->Object().SetActive(false);
  }
  if (figureFrame) {
    // This frame does not depend on focusVisible_: a click hides the highlight but leaves the
    // selected figure marked.
    engine::SceneObject* figure = Screen() == Where::Game && !covered ? SelectedFigure() : nullptr;
    if (!figure || !figure->ActiveSelf()) {
      figureFrame->Object().SetActive(false);
      return;
    }
    const engine::Vec3 at = figure->WorldPosition();
    // The figure stands on its position: the frame rises from there.
    figureFrame->pivot = {0.5f, 0.04f};
    // At the default height of 340 the pivot puts 0.04 * 340 = 13.6 units of the frame below the
    // figure's position and the rest above it.
    figureFrame->sizeDelta = figureFrameSize;
    // Figures are placed in stage coordinates; taking off kStageOffset gives the matching place on
    // the canvas, where the frame is drawn.
    figureFrame->Object().SetWorldPosition({at.x - GameUICanvas::kStageOffset.x,
                                            at.y - GameUICanvas::kStageOffset.y,
                                            figureFrame->Object().WorldPosition().z});
    LayOutEdges(*figureFrame);
    figureFrame->Object().SetActive(true);
  }
}
