/*
 * Plays the game by sending pointer events to the input service and then polling the game's state
 * until the effect shows. Touches go through Tap or Drag, which spread press, move and release
 * over frames. Longer operations usually wait in WaitGameRunning, act, and poll up to a frame
 * limit, so after a timeout the script goes on and its caller has to check the state.
 * WaitGameRunning and WaitAdCycle close no ads themselves: a script that may meet one needs
 * CloseAdsUntilStopped running beside it.
 */
#include "app/scripted_player.h"

#include <algorithm>
#include <cmath>

#include "adkit/main/ad_loading_gate.h"
#include "app/game_world.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "game/popups/complete_ui_canvas.h"
#include "game/popups/daily_ui_canvas.h"
#include "game/screens/canvas_system.h"
#include "game/screens/character_ui_handle.h"
#include "game/screens/game_ui_canvas.h"
#include "game/screens/home_ui_canvas.h"
#include "game/screens/popup_ui_canvas.h"
#include "game/services/game_ads.h"
#include "game/stage/game_spawn.h"
#include "game/stage/sound_spawn.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/adnetwork/ad_network_view.h"
#include "sdk/consent/consent_dialog_view.h"
#include "sdk/review/review_dialog_view.h"

namespace {

// Adds an input service when the engine has none, so the constructor can bind a reference in every
// run.
engine::Input& InputOf(engine::Engine& engine) {
  auto* input = engine.GetService<engine::Input>();
  return input ? *input : engine.AddService<engine::Input>();
}

// Frames to wait for `seconds` of real time at the engine's pace (sixty a second).
int FramesFor(double seconds) {
  // Rounds to the nearest frame and gives at least one: 0.5 seconds is 30 frames, and zero or a
  // negative time is still 1.
  return std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(engine::Engine& engine, GameWorld& world)
    : engine_(engine), world_(world), input_(InputOf(engine)) {}

engine::Vec2 ScriptedPlayer::ScreenOf(const engine::SceneObject& node) const {
  if (const auto* canvas = node.GetComponentInParent<engine::Canvas>()) {
    // The middle of a UI node, whatever its pivot.
    engine::Vec3 at = node.WorldPosition();
    if (const auto* rect = node.GetComponent<engine::RectTransform>()) {
      std::array<engine::Vec3, 4> corners;
      rect->GetWorldCorners(corners);
      // Corners 0 and 2 lie opposite each other, so their mean is the centre: (0, 0) and (100, 40)
      // give (50, 20).
      at = (corners[0] + corners[2]) * 0.5f;
    }
    return canvas->WorldToScreen(at);
  }
  const engine::Vec3 p = world_.stage.camera->WorldToScreenPoint(node.WorldPosition());
  return {p.x, p.y};
}

// Unlike ScreenOf, this moves the stage point into the UI's space before the canvas projects it: a
// slot at (2, -3) is looked up at (32, -4).
engine::Vec2 ScriptedPlayer::ScreenOfSlot(const engine::SceneObject& slot) const {
  // The UI sees the stage shifted by (+30, -1).
  return world_.screens.canvas->WorldToScreen(slot.WorldPosition() + engine::Vec3{30, -1, 0});
}

engine::Task ScriptedPlayer::Tap(engine::Vec2 at) {
  // Press and release fall in different frames, so code that reads the pointer once a frame sees
  // it held down.
  input_.PointerDown(0, at);
  co_await engine::NextFrame{};
  input_.PointerUp(0, at);
  co_await engine::NextFrame{};
}

// A null node does nothing, so the result of FindNamed can be passed in without a check.
engine::Task ScriptedPlayer::TapNode(const engine::SceneObject* node) {
  if (!node) co_return;
  co_await Tap(ScreenOf(*node));
}

engine::Task ScriptedPlayer::Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
  input_.PointerDown(0, from);
  co_await engine::NextFrame{};
  // Counting from 1 makes the last `t` exactly 1, so the pointer ends on `to`; with 14 steps the
  // first move covers a fourteenth of the way. With no steps the loop is skipped and only the
  // release reaches `to`.
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    input_.PointerMove(0, from + (to - from) * t);
    co_await engine::NextFrame{};
  }
  // One more frame at rest over the target before the pointer is let go.
  co_await engine::NextFrame{};
  input_.PointerUp(0, to);
  co_await engine::NextFrame{};
}

bool ScriptedPlayer::AdOnScreen() const {
  return world_.FullScreenAdShown();
}

// The flag is read between ads, so a Stop() during DismissAds takes effect once that returns.
// Nothing sets the flag back: a task started after Stop() ends at once.
engine::Task ScriptedPlayer::CloseAdsUntilStopped() {
  while (!stopped_) {
    co_await engine::NextFrame{};
    if (AdOnScreen()) co_await DismissAds(2.0);
  }
}

// Polls for at most 7200 frames, two minutes at sixty a second, and returns the same way whether
// the game became free or the limit ran out. A time scale of zero counts as frozen even with
// nothing on screen.
engine::Task ScriptedPlayer::WaitGameRunning() {
  const engine::Clock& clock = engine_.GetClock();
  for (int frame = 0; frame < FramesFor(120); ++frame) {
    // The store's review flow covers the game from its request to its end, before and after
    // its dialog shows.
    const bool dialog = (world_.gameAds && world_.gameAds->IsRating()) ||
                        (world_.reviewView && world_.reviewView->Shown()) ||
                        (world_.consentView && world_.consentView->Shown());
    if (!AdOnScreen() && !dialog && clock.TimeScale() > 0) break;
    co_await engine::NextFrame{};
  }
}

engine::Task ScriptedPlayer::DismissAds(double seconds) {
  const int limit = FramesFor(seconds);
  // Tells two kinds of empty screen apart: before the first ad it means keep waiting, after one it
  // means the work is done.
  bool seen = false;
  for (int frame = 0; frame < limit; ++frame) {
    if (!AdOnScreen()) {
      if (seen) break;
      co_await engine::NextFrame{};
      continue;
    }
    seen = true;
    // A person reads the ad for a moment before looking for its close button.
    co_await engine::WaitFrames{45};
    // Looked up afresh on each pass, because the ad may have gone or shown its button during the
    // pause. Native overlays are tried before the network's panels, and the first active button
    // wins; with none, nothing is tapped and the next pass looks again.
    const engine::Button* close = nullptr;
    if (auto* view = world_.nativeOverlayView)
      for (size_t i = 0; i < VKit::Monetize::Ads::NativeOverlayView::kMaxOverlays && !close; ++i)
        if (view->Panel(i).Shown() && view->Panel(i).CloseButton() &&
            view->Panel(i).CloseButton()->Object().ActiveInHierarchy())
          close = view->Panel(i).CloseButton();
    if (auto* view = world_.adNetworkView)
      for (size_t i = 0; i < view->ShownCount() && !close; ++i)
        if (view->Panel(i).CloseButton() &&
            view->Panel(i).CloseButton()->Object().ActiveInHierarchy())
          close = view->Panel(i).CloseButton();
    if (close) co_await TapNode(&close->Object());
  }
}

// Taps the first button whose choice is Consent and returns without waiting for the form to go. It
// does not wait for a form to appear either, so call it once the form is up.
engine::Task ScriptedPlayer::AnswerConsent() {
  auto* view = world_.consentView;
  if (!view || !view->Shown()) co_return;
  for (size_t i = 0; i < view->ButtonCount(); ++i)
    if (view->ButtonChoice(i) == sdk::consent::UserChoice::Consent) {
      co_await TapNode(&view->DialogButton(i)->Object());
      co_return;
    }
}

engine::Task ScriptedPlayer::PickTheme(std::string modeName) {
  engine::SceneObject* button = nullptr;
  for (auto* b : world_.screens.home->_btnModes)
    if (b->Name() == modeName) button = b;
  if (!button) {
    engine::Log::Warning("[ScriptedPlayer] no theme button {}", modeName);
    co_return;
  }
  // A dialog or an ad over the home screen takes the tap: wait until the screen is free.
  co_await WaitGameRunning();
  engine::Log::Info("[ScriptedPlayer] theme {}", modeName);
  co_await TapNode(button);
  CanvasSystem* canvas = world_.screens.canvasSystem;
  SoundSpawn* sounds = world_.stage.sounds;
  // The game screen can be up before its loops are ready, so both are awaited, for at most 1200
  // frames. Only a wrong screen is warned about afterwards.
  for (int frame = 0; frame < FramesFor(20); ++frame) {
    if (canvas->ScreenID == CanvasSystem::kGame && sounds->IsReady()) break;
    co_await engine::NextFrame{};
  }
  if (canvas->ScreenID != CanvasSystem::kGame)
    engine::Log::Warning("[ScriptedPlayer] theme {} did not open the game screen", modeName);
  // The entry ad comes behind the loading gate a moment later.
  co_await engine::WaitFrames{90};
  // This only waits; the entry ad has to be closed by another task, such as CloseAdsUntilStopped.
  co_await WaitGameRunning();
}

engine::Task ScriptedPlayer::PlaceCharacters(int count, double gap, int* placed) {
  *placed = 0;
  int scrolls = 0;
  // A drag that places nothing still uses up an attempt, which keeps the loop finite: for a
  // `count` of 4 there are at most 12 attempts. Items and slot are read again each time, since the
  // drag before may have taken one of each.
  for (int attempt = 0; attempt < count * 3 && *placed < count; ++attempt) {
    co_await WaitGameRunning();
    auto items = VisibleFreeItems();
    engine::SceneObject* slot = world_.stage.spawn->GetOncePositionInPool();
    if (items.empty() && slot && scrolls < 3) {
      // The rest of the bar is off screen: swipe it along, as a player does.
      ++scrolls;
      co_await SwipeBar();
      items = VisibleFreeItems();
    }
    if (items.empty() || !slot) {
      engine::Log::Info("[ScriptedPlayer] {} free items on screen, {} free slot", items.size(),
                        slot ? "a" : "no");
      break;
    }
    engine::SceneObject* item = nullptr;
    for (auto* child : world_.screens.game->Content->Children())
      if (child->Name() == items.front()) item = child;
    const engine::SceneObject* icon = item ? item->Find("Icon") : nullptr;
    if (!icon) break;
    // Success is read from the spawner's list and not from the drag: going from 3 objects to 4
    // within two frames counts as placed, staying at 3 does not.
    const size_t before = world_.stage.spawn->CreateObjects.size();
    co_await Drag(ScreenOf(*icon), ScreenOfSlot(*slot));
    co_await engine::WaitFrames{2};
    if (world_.stage.spawn->CreateObjects.size() > before) {
      ++*placed;
      engine::Log::Info("[Demo] placed {}", items.front());
    }
    co_await engine::WaitFrames{FramesFor(gap)};
  }
}

// A missing home button is not reported: the tap is skipped and the wait runs to its 600 frames. A
// caller that depends on the home screen checks ScreenID afterwards.
engine::Task ScriptedPlayer::GoHome() {
  co_await WaitGameRunning();
  co_await TapNode(FindNamed(&world_.screens.game->Object(), "BtnHome"));
  CanvasSystem* canvas = world_.screens.canvasSystem;
  for (int frame = 0; frame < FramesFor(10) && canvas->ScreenID != CanvasSystem::kHome; ++frame)
    co_await engine::NextFrame{};
  co_await engine::WaitFrames{30};
}

// `name` is taken by value so the task owns its copy while suspended. A null `root` searches the
// whole screens canvas. Only the first match counts, so an inactive button found first ends the
// search with a warning. `tapped` says that a tap was sent, not that the button reacted.
engine::Task ScriptedPlayer::TapButton(std::string name, engine::SceneObject* root, bool* tapped) {
  if (tapped) *tapped = false;
  engine::SceneObject* from = root ? root : &world_.screens.canvas->Object();
  engine::SceneObject* button = FindNamed(from, name);
  if (!button || !button->ActiveInHierarchy()) {
    engine::Log::Warning("[ScriptedPlayer] no button {} on screen", name);
    co_return;
  }
  engine::Log::Info("[ScriptedPlayer] tap {}", name);
  if (tapped) *tapped = true;
  co_await TapNode(button);
}

PopupCanvas* ScriptedPlayer::PopupOf(Popup which) const {
  return world_.screens.popups ? world_.screens.popups->Find(which) : nullptr;
}

bool ScriptedPlayer::PopupUp(Popup which) const {
  const PopupCanvas* popup = PopupOf(which);
  return popup && popup->IsActive && popup->Object().ActiveInHierarchy();
}

engine::Task ScriptedPlayer::OpenPopup(Popup which) {
  co_await WaitGameRunning();
  engine::SceneObject* screen = nullptr;
  std::string button;
  switch (which) {
    case Popup::Setting:
      screen = &world_.screens.home->Object();
      button = "BtnSetting";
      break;
    case Popup::Checkin:
      screen = &world_.screens.home->Object();
      button = "BtnCheckin";
      break;
    case Popup::Unlock:
      screen = &world_.screens.game->Object();
      button = "BtnUnlock";
      break;
    default:
      // The other popups open by themselves (a battle's end) or never.
      engine::Log::Warning("[ScriptedPlayer] no button opens popup {}", PopupName(which));
      co_return;
  }
  // Searching under the owning screen keeps a button of the same name elsewhere from being hit.
  // The popup may still be down after the wait, which is why the operations that work inside a
  // popup check PopupUp first.
  co_await TapButton(button, screen);
  for (int frame = 0; frame < FramesFor(2) && !PopupUp(which); ++frame)
    co_await engine::NextFrame{};
  // The panel comes in with its animation; a person waits until it is still.
  co_await engine::WaitRealSeconds{0.6};
}

// Waits for the popup's object to go inactive and not for PopupUp to turn false, so a panel still
// showing after its IsActive flag drops is waited for too.
engine::Task ScriptedPlayer::ClosePopup(Popup which) {
  PopupCanvas* popup = PopupOf(which);
  if (!popup || !PopupUp(which)) co_return;
  co_await TapButton("BtnClose", &popup->Object());
  for (int frame = 0; frame < FramesFor(2) && popup->Object().ActiveInHierarchy(); ++frame)
    co_await engine::NextFrame{};
  co_await engine::WaitFrames{10};
}

engine::Task ScriptedPlayer::WaitAdCycle(double seconds, bool* shown) {
  *shown = false;
  const engine::Clock& clock = engine_.GetClock();
  auto* gate = world_.gate;
  const int limit = FramesFor(seconds);
  // Both loops share this counter, so the limit covers the whole cycle: with 20 seconds, or 1200
  // frames, an ad that appears at frame 300 has 900 left to go away.
  int frame = 0;
  // The request goes behind the loading gate first, which freezes the game until the ad is up.
  for (; frame < limit && !AdOnScreen(); ++frame) co_await engine::NextFrame{};
  if (!AdOnScreen()) co_return;
  *shown = true;
  // An empty screen alone is not the end: the clock must run again and the gate must no longer
  // report an ad. `shown` stays true even if the limit runs out with the ad still up.
  for (; frame < limit; ++frame) {
    if (!AdOnScreen() && clock.TimeScale() > 0 && !(gate && gate->IsAdShowing())) break;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitFrames{2};
}

// Answers the lock badge, which is what gets tapped; UnlockWithAd reaches the item through the
// badge's parent.
engine::SceneObject* ScriptedPlayer::VisibleLockedItem() const {
  const engine::SceneObject* content = world_.screens.game->Content;
  if (!content) return nullptr;
  const auto width = static_cast<float>(engine::Screen::Of(&engine_).Width());
  for (auto* child : content->Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (!child->Name().ends_with(CharacterUIHandle::kLockedSuffix)) continue;
    engine::SceneObject* badge = child->Find("Lock");
    if (!badge || !badge->ActiveInHierarchy()) continue;
    const engine::Vec2 at = ScreenOf(*badge);
    // Leaves out items at or past the screen's edges: at a width of 1280, badges from 80 to 1200
    // are accepted.
    if (at.x < 80 || at.x > width - 80) continue;
    return badge;
  }
  return nullptr;
}

// Drags leftwards over 60 percent of the width, from 800 to 200 on a screen 1000 wide, which
// brings in items from the right. The frames after it let the bar settle before positions are
// read.
engine::Task ScriptedPlayer::SwipeBar() {
  const auto width = static_cast<float>(engine::Screen::Of(&engine_).Width());
  const float y = ScreenOf(*world_.screens.game->Content).y;
  co_await Drag({width * 0.8f, y}, {width * 0.2f, y}, 20);
  co_await engine::WaitFrames{40};
}

engine::Task ScriptedPlayer::UnlockWithAd(std::string* unlocked) {
  unlocked->clear();
  co_await WaitGameRunning();
  engine::SceneObject* badge = VisibleLockedItem();
  for (int swipe = 0; swipe < 3 && !badge; ++swipe) {
    co_await SwipeBar();
    badge = VisibleLockedItem();
  }
  if (!badge) {
    engine::Log::Warning("[ScriptedPlayer] no locked character on screen");
    co_return;
  }
  engine::SceneObject* item = badge->Parent();
  // A copy, because the unlock is recognised by the item's name changing to one without the locked
  // suffix. `item` is held across the whole ad, so the bar must rename the object and not replace
  // it. On failure `unlocked` stays empty.
  const std::string before = item->Name();
  engine::Log::Info("[ScriptedPlayer] unlock {} with an ad", before);
  co_await TapNode(badge);
  bool shown = false;
  co_await WaitAdCycle(20, &shown);
  co_await engine::WaitFrames{5};
  if (shown && item->Name() != before && !item->Name().ends_with(CharacterUIHandle::kLockedSuffix))
    *unlocked = item->Name();
}

engine::Task ScriptedPlayer::WatchUnlockAds(int count, int* watched) {
  *watched = 0;
  PopupCanvas* popup = PopupOf(Popup::Unlock);
  // The popup is checked before every ad, since it may close once enough have been watched. An ad
  // that never appears ends the loop and is not counted.
  for (int i = 0; i < count && popup && PopupUp(Popup::Unlock); ++i) {
    bool tapped = false;
    co_await TapButton("BtnWatch", &popup->Object(), &tapped);
    if (!tapped) break;
    bool shown = false;
    co_await WaitAdCycle(20, &shown);
    if (!shown) break;
    ++*watched;
    // The popup counts the ad in its next frame.
    co_await engine::WaitFrames{5};
  }
}

engine::Task ScriptedPlayer::ClaimCheckin(std::string* claimed) {
  claimed->clear();
  DailyUICanvas* daily = world_.popups.checkin;
  if (!daily || !PopupUp(Popup::Checkin)) co_return;
  // The next reward is the first one not marked as claimed.
  auto label = [](engine::SceneObject* slot) -> const engine::Text* {
    const engine::SceneObject* text = FindNamed(slot, "Text (TMP)");
    return text ? text->GetComponent<engine::Text>() : nullptr;
  };
  for (engine::SceneObject* slot : daily->contents) {
    const engine::Text* text = label(slot);
    // Slots without a label are passed over. Only the first unclaimed one is tried, and `claimed`
    // gets its name only if the label turns to the claimed text; `text` is read again after the
    // tap, so the label has to outlive it.
    if (!text || text->text == DailyUICanvas::kClaimedText) continue;
    co_await TapButton("BtnClaim", slot);
    co_await engine::WaitFrames{2};
    if (text->text == DailyUICanvas::kClaimedText) *claimed = slot->Name();
    co_return;
  }
}

// Returns after the time limit even if no popup came; Replay then does nothing, because it checks
// PopupUp itself.
engine::Task ScriptedPlayer::WaitBattleComplete(double seconds) {
  for (int frame = 0; frame < FramesFor(seconds) && !PopupUp(Popup::Complete); ++frame)
    co_await engine::NextFrame{};
  co_await engine::WaitRealSeconds{0.6};
}

engine::Task ScriptedPlayer::Replay() {
  CompleteUICanvas* complete = world_.popups.complete;
  if (!complete || !PopupUp(Popup::Complete)) co_return;
  co_await TapButton("BtnReplay", &complete->Object());
  // The change runs behind the loading overlay.
  for (int frame = 0; frame < FramesFor(5) && PopupUp(Popup::Complete); ++frame)
    co_await engine::NextFrame{};
  co_await engine::WaitRealSeconds{0.5};
  co_await WaitGameRunning();
}

void ScriptedPlayer::LeaveGame() {
  engine::Log::Info("[ScriptedPlayer] leaves the game");
  // Focus goes before the pause, and ReturnToGame undoes the two in reverse order.
  engine_.RequestFocus(false);
  engine_.RequestPause(true);
}

void ScriptedPlayer::ReturnToGame() {
  engine::Log::Info("[ScriptedPlayer] returns to the game");
  engine_.RequestPause(false);
  engine_.RequestFocus(true);
}

engine::Task ScriptedPlayer::Background(double seconds) {
  LeaveGame();
  // Real seconds, so the time away does not depend on the game clock.
  co_await engine::WaitRealSeconds{seconds};
  ReturnToGame();
  co_await engine::NextFrame{};
}

// Names follow the order of the bar's children, and PlaceCharacters takes the first. An item
// counts as free when its name lacks the locked suffix and its icon is active and clear of the
// screen's edges.
std::vector<std::string> ScriptedPlayer::VisibleFreeItems() const {
  std::vector<std::string> out;
  const engine::SceneObject* content = world_.screens.game->Content;
  if (!content) return out;
  const auto width = static_cast<float>(engine::Screen::Of(&engine_).Width());
  for (auto* child : content->Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Name().ends_with(CharacterUIHandle::kLockedSuffix)) continue;
    const engine::SceneObject* icon = child->Find("Icon");
    if (!icon || !icon->ActiveInHierarchy()) continue;
    const engine::Vec2 at = ScreenOf(*icon);
    if (at.x < 80 || at.x > width - 80) continue;
    out.push_back(child->Name());
  }
  return out;
}

// The root itself can match, and inactive objects are found too, so a caller that needs a visible
// one checks ActiveInHierarchy.
engine::SceneObject* ScriptedPlayer::FindNamed(engine::SceneObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->Name() == name) return root;
  for (auto* child : root->Children())
    if (auto* found = FindNamed(child, name)) return found;
  return nullptr;
}
