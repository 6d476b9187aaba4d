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

class GameWorld;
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

  // Ids of the bar items that are unlocked and visible on screen, left to right.
  [[nodiscard]] std::vector<std::string> VisibleFreeItems() const;
  // The button named `name` under `root` (depth first), or none.
  [[nodiscard]] static engine::SceneObject* FindNamed(engine::SceneObject* root,
                                                      const std::string& name);

 private:
  engine::Engine& engine_;
  GameWorld& world_;
  engine::Input& input_;
  bool stopped_ = false;
};
