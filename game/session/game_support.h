// The battle score keeper: counts the placed figures on each side of x = 0 whenever their
// number changes, and turns the two counts into the drift of the battle bar. A component of
// the session; main thread only.
#pragma once

#include "engine/core/component.h"

class GameSupport : public engine::Cloneable<GameSupport> {
 public:
  // A session starts: the next frame recounts.
  void OnCreateGame();
  // (left + 1) / (right + 1) - 1, clamped to [-0.5, 0.5].
  [[nodiscard]] float Mode3GetSpeed() const;

  [[nodiscard]] int ScoreLeft() const { return mode3ScoreLeft_; }
  [[nodiscard]] int ScoreRight() const { return mode3ScoreRight_; }

 protected:
  void Update() override;

 private:
  int mode3NumberOfCharacter_ = 0;
  int mode3ScoreLeft_ = 1;
  int mode3ScoreRight_ = 1;
};
