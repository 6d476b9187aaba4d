// A player made of timed tasks: taps, drags and waits on the real screens through the input
// service, exactly where a person would touch (the screen point of a button, of a bar icon,
// of a slot), so the scripted demo and the whole-game scenarios go through the same input
// path as the window. Each operation is a task to co_await from another task of the engine.
// Main thread; the player must outlive its tasks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/time/task.h"
#include "game/screens/popup.h"

class GameWorld;
class PopupCanvas;
namespace engine {
class Input;
class SceneObject;
}  // namespace engine

class ScriptedPlayer {
 public:
  ScriptedPlayer(engine::Engine& engine, GameWorld& world);

  // Where `node` shows on the screen, through the canvas above it (or the stage camera for a
  // stage object).
  [[nodiscard]] engine::Vec2 ScreenOf(const engine::SceneObject& node) const;
  // Where the stage point of a slot shows through the game screen's canvas.
  [[nodiscard]] engine::Vec2 ScreenOfSlot(const engine::SceneObject& slot) const;

  engine::Task Tap(engine::Vec2 at);
  engine::Task TapNode(const engine::SceneObject* node);
  // Press at `from`, move to `to` over `steps` frames, release.
  engine::Task Drag(engine::Vec2 from, engine::Vec2 to, int steps = 14);

  // Closes the test ads on screen the way a player does, with their close buttons, until none
  // is left; waits up to `seconds` of real time for one to appear and go.
  engine::Task DismissAds(double seconds);
  // Runs beside a script: closes every test ad a second after it appears, as a player
  // would, until `Stop()`.
  engine::Task CloseAdsUntilStopped();
  void Stop() { stopped_ = true; }
  // Waits until no ad or dialog is on screen and the game is not frozen behind the loading
  // gate.
  engine::Task WaitGameRunning();
  // True while a full-screen test ad or a native overlay is on screen.
  [[nodiscard]] bool AdOnScreen() const;
  // Answers the consent form when it is up.
  engine::Task AnswerConsent();

  // Home screen: the theme button by its mode name ("SingleNormalBeat - 1"); waits until the
  // game screen is up and its loops are ready (and an entry ad, if any, is closed).
  engine::Task PickTheme(std::string modeName);
  // Game screen: drags up to `count` unlocked characters from the bar onto free slots, one every
  // `gap` seconds; answers how many it placed in `placed`.
  engine::Task PlaceCharacters(int count, double gap, int* placed);
  // Game screen: the home button, then waits until the home screen is back.
  engine::Task GoHome();

  // The active button named `name` under `root` (none: every screen and popup), tapped where
  // it shows; `tapped` (when given) tells whether there was one.
  engine::Task TapButton(std::string name, engine::SceneObject* root = nullptr,
                         bool* tapped = nullptr);
  // Opens `which` with its button on the screen showing (settings and check-in on the home
  // screen, unlock-all on the game screen) and waits until it is up and still.
  engine::Task OpenPopup(Popup which);
  // Closes `which` with its close button and waits until it has gone.
  engine::Task ClosePopup(Popup which);
  // Game screen: the lock badge of the first locked item on screen (the bar is swiped along
  // when none shows), then the ad to its close; `unlocked` answers the character freed
  // (empty: none).
  engine::Task UnlockWithAd(std::string* unlocked);
  // Unlock popup: the watch button `count` times, each once the ad before has closed, while
  // the popup stays open; `watched` answers how many ads were shown.
  engine::Task WatchUnlockAds(int count, int* watched);
  // Check-in popup: the claim button of the next reward; `claimed` answers its character
  // (empty: nothing could be claimed).
  engine::Task ClaimCheckin(std::string* claimed);
  // Waits up to `seconds` of real time for a battle's completion popup.
  engine::Task WaitBattleComplete(double seconds);
  // Completion popup: the replay button, then waits until the stage is set again.
  engine::Task Replay();
  // The player switches to another app (the window loses focus, the app is paused) and,
  // after `seconds`, comes back; the notifications arrive in the order a phone sends them.
  engine::Task Background(double seconds);
  void LeaveGame();
  void ReturnToGame();

  // Ids of the bar items that are unlocked and visible on screen, left to right.
  [[nodiscard]] std::vector<std::string> VisibleFreeItems() const;
  // The button named `name` under `root` (depth first), or none.
  [[nodiscard]] static engine::SceneObject* FindNamed(engine::SceneObject* root,
                                                      const std::string& name);

 private:
  engine::Engine& engine_;
  GameWorld& world_;
  engine::Input& input_;
  // The popup carrying `which`, or none.
  [[nodiscard]] PopupCanvas* PopupOf(Popup which) const;
  [[nodiscard]] bool PopupUp(Popup which) const;
  // The first locked bar item whose badge shows on screen, or none.
  [[nodiscard]] engine::SceneObject* VisibleLockedItem() const;
  engine::Task SwipeBar();
  // Waits until an ad has come and gone, up to `seconds`; `shown` tells whether one came.
  engine::Task WaitAdCycle(double seconds, bool* shown);

  bool stopped_ = false;
};
