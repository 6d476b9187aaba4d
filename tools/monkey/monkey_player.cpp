/*
 * Plays the game as a chain of coroutine tasks. Run repeats Act, which gives a dialog and then an
 * ad on screen the first chance and otherwise draws one weighted action. An action looks up its
 * target, turns it into a screen point and hands that to the scripted player. The random source
 * belongs to the caller and is shared with it, so adding, dropping or reordering a single draw
 * changes everything played afterwards. The stop and holding-back flags may change during a wait,
 * so CloseAd and the wait loops read them again.
 */
#include "tools/monkey/monkey_player.h"

#include <array>
#include <vector>

#include "app/game_world.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/screen.h"
#include "game/screens/canvas_system.h"
#include "game/screens/game_ui_canvas.h"
#include "game/stage/game_spawn.h"
#include "nativeads/native_overlay_view.h"
#include "sdk/adnetwork/ad_network_view.h"
#include "sdk/consent/consent_dialog_view.h"

namespace {

using NativeView = VKit::Monetize::Ads::NativeOverlayView;

// Act casts the drawn index straight to this enum, so a new action needs its weight at the same
// position below and a case in Act. The weights add up to 100 and read as percentages.
enum class Action { Button, BarDrop, Figure, TapAnywhere, DragAnywhere, Watch, WatchLong };
// How often each action is drawn, in the order above: mostly what a player does on purpose.
constexpr std::array<double, 7> kActionWeights = {40, 22, 8, 8, 6, 14, 2};

// Null unless the panel is shown and its close button exists and is active, so an ad whose button
// is yet to appear gives the caller nothing to tap.
const engine::Button* ShownClose(const sdk::adnetwork::TestAdPanel& panel) {
  const engine::Button* close = panel.CloseButton();
  return panel.Shown() && close && close->Object().ActiveInHierarchy() ? close : nullptr;
}

}  // namespace

MonkeyPlayer::MonkeyPlayer(engine::Engine& engine, GameWorld& world, std::mt19937_64& rng,
                           int framesPerSecond)
    : engine_(engine),
      world_(world),
      rng_(rng),
      framesPerSecond_(framesPerSecond),
      scripted_(engine, world) {}

double MonkeyPlayer::Uniform(double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(rng_);
}

// The braces fix the order of the two draws, x before y; as plain function arguments they could be
// evaluated either way round and a seed would not replay alike everywhere.
engine::Vec2 MonkeyPlayer::RandomPoint() {
  const engine::Screen& screen = engine::Screen::Of(&engine_);
  return {static_cast<float>(Uniform(0, screen.Width())),
          static_cast<float>(Uniform(0, screen.Height()))};
}

bool MonkeyPlayer::DialogOnScreen() const {
  return world_.consentView && world_.consentView->Shown();
}

bool MonkeyPlayer::GameCovered() const {
  if (AdOnScreen() || DialogOnScreen()) return true;
  const auto* view = world_.nativeOverlayView;
  if (!view) return false;
  const engine::Screen& screen = engine::Screen::Of(&engine_);
  // An overlay covers the game from 40 percent of the screen's area: at 1920x1080 that is 829,440,
  // so 1920x540 counts and 1920x400 (768,000) does not.
  const double area = static_cast<double>(screen.Width()) * screen.Height();
  for (size_t i = 0; i < view->OverlayCount() && i < NativeView::kMaxOverlays; ++i) {
    const NativeView::Slot& slot = view->Overlay(i);
    if (slot.shown && static_cast<double>(slot.rect.width) * slot.rect.height >= 0.4 * area)
      return true;
  }
  return false;
}

// Expects a real button: a panel without a close button holds null, which would match a null
// argument.
bool MonkeyPlayer::IsAdClose(const engine::Button* button) const {
  if (auto* view = world_.adNetworkView)
    for (size_t i = 0; i < view->ShownCount(); ++i)
      if (view->Panel(i).CloseButton() == button) return true;
  if (auto* view = world_.nativeOverlayView)
    for (size_t i = 0; i < NativeView::kMaxOverlays; ++i)
      if (view->Panel(i).CloseButton() == button) return true;
  return false;
}

engine::Task MonkeyPlayer::Run() {
  while (!stopped_) co_await Act();
}

engine::Task MonkeyPlayer::Act() {
  // Each roll is made only when its condition holds. With a dialog and a closable ad both up, 70
  // in 100 acts go to the dialog, 18 (0.3 x 0.6) to the ad and 12 to an ordinary action.
  if (DialogOnScreen() && Uniform(0, 1) < 0.7) {
    co_await AnswerDialog();
    co_return;
  }
  if (AdOnScreen() && !holdingBack_ && Uniform(0, 1) < 0.6) {
    co_await CloseAd();
    co_return;
  }
  std::discrete_distribution<int> pick(kActionWeights.begin(), kActionWeights.end());
  switch (static_cast<Action>(pick(rng_))) {
    case Action::Button:
      co_await PressRandomButton();
      break;
    case Action::BarDrop:
      co_await DropFromBar();
      break;
    case Action::Figure:
      co_await TapFigure();
      break;
    case Action::TapAnywhere:
      // Random taps could land on an ad's close button, which a held-back player never does.
      if (holdingBack_ && AdOnScreen())
        co_await Idle(0.2, 2.0);
      else
        co_await TapAnywhere();
      break;
    case Action::DragAnywhere:
      co_await DragAnywhere();
      break;
    case Action::Watch:
      co_await Watch(0.2, 4.0);
      break;
    case Action::WatchLong:
      co_await Watch(10.0, 60.0);
      break;
  }
}

engine::Task MonkeyPlayer::PressRandomButton() {
  std::vector<engine::Vec2> targets;
  for (engine::Button* button : engine_.GetScene().FindObjectsOfType<engine::Button>()) {
    if (!button->IsInteractable() || !button->Object().ActiveInHierarchy()) continue;
    if (holdingBack_ && IsAdClose(button)) continue;
    // Screen points are kept rather than buttons, so nothing here points into the scene once the
    // tap is awaited.
    targets.push_back(scripted_.ScreenOf(button->Object()));
  }
  // Without this return, size() - 1 below would wrap round to a huge index.
  if (targets.empty()) {
    co_await Idle(0.2, 1.0);
    co_return;
  }
  const engine::Vec2 at =
      targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(rng_)];
  // Counted before the tap is made: the figures are attempts, whether or not the game reacts.
  ++counts_.buttons;
  ++counts_.taps;
  co_await scripted_.Tap(at);
  co_await Idle(0.1, 1.5);
}

engine::Task MonkeyPlayer::DropFromBar() {
  CanvasSystem* canvas = world_.screens.canvasSystem;
  GameSpawn* spawn = world_.stage.spawn;
  GameUICanvas* game = world_.screens.game;
  if (!canvas || canvas->ScreenID != CanvasSystem::kGame || !spawn || !game || !game->Content) {
    co_await PressRandomButton();
    co_return;
  }
  const std::vector<std::string> items = scripted_.VisibleFreeItems();
  // May be null, and then the drop goes to a random point; otherwise 85 in 100 drops aim at the
  // slot.
  engine::SceneObject* slot = spawn->GetOncePositionInPool();
  const engine::SceneObject* icon = nullptr;
  if (!items.empty()) {
    const std::string& name =
        items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng_)];
    // There is no break, so among children of the same name the last one decides the icon.
    for (auto* child : game->Content->Children())
      if (child->Name() == name) icon = child->Find("Icon");
  }
  if (!icon) {
    // Nothing free on screen: swipe the bar along as a player looks for more.
    const auto width = static_cast<float>(engine::Screen::Of(&engine_).Width());
    // The swipe runs along the bar's own height, between 20 and 80 percent of the width: on a 1920
    // screen from x 1536 to 384, or back.
    const float y = scripted_.ScreenOf(*game->Content).y;
    const bool left = Uniform(0, 1) < 0.5;
    ++counts_.drags;
    co_await scripted_.Drag({width * (left ? 0.8f : 0.2f), y}, {width * (left ? 0.2f : 0.8f), y},
                            20);
    co_return;
  }
  // Mostly onto a free slot; now and then dropped anywhere.
  const engine::Vec2 to =
      slot && Uniform(0, 1) < 0.85 ? scripted_.ScreenOfSlot(*slot) : RandomPoint();
  ++counts_.drags;
  ++counts_.barDrops;
  co_await scripted_.Drag(scripted_.ScreenOf(*icon), to,
                          std::uniform_int_distribution<int>(3, 24)(rng_));
  co_await Idle(0.2, 2.0);
}

engine::Task MonkeyPlayer::TapFigure() {
  GameSpawn* spawn = world_.stage.spawn;
  if (!spawn || spawn->CreateObjects.empty()) {
    co_await TapAnywhere();
    co_return;
  }
  const auto& figures = spawn->CreateObjects;
  engine::SceneObject* figure =
      figures[std::uniform_int_distribution<size_t>(0, figures.size() - 1)(rng_)];
  // The list can hold null or destroyed figures; drawing one ends the action without a tap or a
  // wait, and Run goes on to the next act.
  if (!figure || figure->IsDestroyed()) co_return;
  const engine::Vec2 at = scripted_.ScreenOf(*figure);
  ++counts_.taps;
  co_await scripted_.Tap(at);
  co_await Idle(0.3, 2.0);
}

engine::Task MonkeyPlayer::CloseAd() {
  // A person reads the ad for a moment before looking for its close button.
  co_await Idle(0.5, 6.0);
  if (holdingBack_) co_return;
  // The button is looked up only after the reading pause, since the ad may have gone or changed
  // meanwhile. Native overlays are searched first, and the first close button found wins.
  const engine::Button* close = nullptr;
  if (auto* view = world_.nativeOverlayView)
    for (size_t i = 0; i < NativeView::kMaxOverlays && !close; ++i)
      close = ShownClose(view->Panel(i));
  if (auto* view = world_.adNetworkView)
    for (size_t i = 0; i < view->ShownCount() && !close; ++i) close = ShownClose(view->Panel(i));
  if (!close) co_return;
  ++counts_.adCloses;
  ++counts_.taps;
  co_await scripted_.Tap(scripted_.ScreenOf(close->Object()));
}

engine::Task MonkeyPlayer::AnswerDialog() {
  co_await Idle(0.3, 3.0);
  auto* view = world_.consentView;
  // The dialog may have been closed during the pause, so everything is checked again; a count of
  // zero would also break the index range below.
  if (!view || !view->Shown() || view->ButtonCount() == 0) co_return;
  const size_t index = std::uniform_int_distribution<size_t>(0, view->ButtonCount() - 1)(rng_);
  const engine::Button* button = view->DialogButton(index);
  if (!button) co_return;
  ++counts_.dialogAnswers;
  ++counts_.taps;
  co_await scripted_.Tap(scripted_.ScreenOf(button->Object()));
}

engine::Task MonkeyPlayer::TapAnywhere() {
  ++counts_.taps;
  co_await scripted_.Tap(RandomPoint());
  co_await Idle(0.1, 1.0);
}

engine::Task MonkeyPlayer::DragAnywhere() {
  ++counts_.drags;
  // Two statements, so that the start is drawn before the end.
  const engine::Vec2 from = RandomPoint();
  const engine::Vec2 to = RandomPoint();
  co_await scripted_.Drag(from, to, std::uniform_int_distribution<int>(2, 30)(rng_));
}

// At 60 frames a second 0.2 to 4 seconds become 12 to just under 240 frames. At 5 frames a second
// 0.1 seconds would round down to 0; the minimum of 1 makes a wait give up at least one frame.
int MonkeyPlayer::RandomFrames(double minSeconds, double maxSeconds) {
  // Counted in frames so a wait passes the same at time scale 0.
  return std::max(1, static_cast<int>(Uniform(minSeconds, maxSeconds) * framesPerSecond_));
}

engine::Task MonkeyPlayer::Idle(double minSeconds, double maxSeconds) {
  const int frames = RandomFrames(minSeconds, maxSeconds);
  for (int i = 0; i < frames && !stopped_; ++i) co_await engine::NextFrame{};
}

engine::Task MonkeyPlayer::Watch(double minSeconds, double maxSeconds) {
  const int frames = RandomFrames(minSeconds, maxSeconds);
  for (int i = 0; i < frames && !stopped_; ++i) {
    // Tested before the first frame too: with a closable ad already up the watch ends at once and
    // Act draws again.
    if (AdOnScreen() && !holdingBack_) co_return;
    co_await engine::NextFrame{};
  }
}
