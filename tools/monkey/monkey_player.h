// A random player: taps and drags anywhere, but mostly on what is there to press (the live
// buttons, the bar's free characters onto free slots, the figures on the stage), answers
// dialogs, closes ads after reading them a moment, and sometimes just watches. Draws from the
// monkey's random source only, so a seed replays the same game. Its task runs on the engine it
// was made for; main thread; must outlive its task.
#pragma once

#include <cstdint>
#include <random>

#include "app/scripted_player.h"
#include "engine/core/engine.h"
#include "engine/time/task.h"

class GameWorld;
namespace engine {
class Button;
}

class MonkeyPlayer {
 public:
  MonkeyPlayer(engine::Engine& engine, GameWorld& world, std::mt19937_64& rng, int framesPerSecond);

  // Plays until Stop().
  engine::Task Run();
  // Watches the stage for a while, counted in frames so it passes the same at time scale 0.
  // An ad the player may close ends the watch at once: a person looks up when one covers
  // the game, so the player is never away from an ad for longer than one short action.
  engine::Task Watch(double minSeconds, double maxSeconds);
  void Stop() { stopped_ = true; }

  // While set the player leaves every ad on screen alone (a close that never comes).
  void SetHoldingBack(bool holdingBack) { holdingBack_ = holdingBack; }
  [[nodiscard]] bool HoldingBack() const { return holdingBack_; }

  // A full-screen test ad or a native overlay with its close button on screen.
  [[nodiscard]] bool AdOnScreen() const { return scripted_.AdOnScreen(); }
  [[nodiscard]] bool DialogOnScreen() const;
  // Something covers the game that explains a freeze: a closable ad, a full-screen native
  // overlay (its quit button may come later) or a dialog.
  [[nodiscard]] bool GameCovered() const;

  struct Counts {
    int64_t taps = 0;
    int64_t drags = 0;
    int64_t buttons = 0;
    int64_t barDrops = 0;
    int64_t adCloses = 0;
    int64_t dialogAnswers = 0;
  };
  [[nodiscard]] const Counts& GetCounts() const { return counts_; }

 private:
  engine::Task Act();
  engine::Task PressRandomButton();
  engine::Task DropFromBar();
  engine::Task TapFigure();
  engine::Task CloseAd();
  engine::Task AnswerDialog();
  engine::Task TapAnywhere();
  engine::Task DragAnywhere();
  engine::Task Idle(double minSeconds, double maxSeconds);
  [[nodiscard]] int RandomFrames(double minSeconds, double maxSeconds);

  [[nodiscard]] bool IsAdClose(const engine::Button* button) const;
  [[nodiscard]] engine::Vec2 RandomPoint();
  double Uniform(double lo, double hi);

  engine::Engine& engine_;
  GameWorld& world_;
  std::mt19937_64& rng_;
  int framesPerSecond_;
  ScriptedPlayer scripted_;
  bool stopped_ = false;
  bool holdingBack_ = false;
  Counts counts_;
};
