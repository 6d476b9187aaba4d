// Keeps the performance while a theme is played: from the moment the game screen lays out a
// theme until it is left, every place, remove, mute, unmute, solo, unsolo, added slot and reset
// is noted with its time in sample frames from the session's start (the mixer's frame count at
// the batch that carries it, so a replay on the fixed step lands on the same samples). Places,
// removes and added slots are read from the stage at the end of each frame; the figure buttons
// are heard on the bus, classified by the figure's state before the press. A component of the
// screens, always switched on; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/event/event_subscriptions.h"
#include "engine/core/component.h"
#include "game/mix/mix_document.h"

class MixKeeper : public engine::Cloneable<MixKeeper> {
 public:
  // An action came from the player, not from a replay expecting it (see ExpectFromReplay).
  std::function<void(const MixAction&)> onPlayerAction;

  [[nodiscard]] bool InSession() const { return inSession_; }
  // Counts sessions begun; a replay waits for the next one.
  [[nodiscard]] int SessionNumber() const { return sessions_; }
  // The mixer's frame count at the session's start.
  [[nodiscard]] int64_t SessionStart() const { return start_; }
  // Sample frames since the session's start (the batch of this frame lands there).
  [[nodiscard]] int64_t Now() const;
  // The performance so far; its length runs to now. Empty actions outside a session.
  [[nodiscard]] MixDocument Current() const;
  // A replay is about to cause `action` in this frame: it is kept like any other, but does not
  // count as the player's.
  void ExpectFromReplay(const MixAction& action) { expected_.push_back(action); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct SlotState {
    std::string character;  // empty: a free slot
    bool muted = false;
    bool solo = false;
    bool operator==(const SlotState&) const = default;
  };
  void OnTheme(const std::string& theme);
  void OnFigureButton(const std::string& msg, engine::SceneObject* target);
  void Observe();
  void Record(MixAction action);
  [[nodiscard]] static std::vector<SlotState> ReadStage();
  [[nodiscard]] static int SlotOf(const engine::SceneObject* figure);
  engine::Task Watch();

  bool inSession_ = false;
  bool baseline_ = false;  // the next look at the stage only takes its state
  int sessions_ = 0;
  int64_t start_ = 0;
  MixDocument mix_;
  std::vector<SlotState> slots_;
  std::vector<MixAction> expected_;
  EventSubscriptions subs_;
  engine::TaskHandle watch_;
};
