// Plays a kept mix back on the live stage: opens its theme from the home screen the way the
// theme button does, then performs every action when its time comes, through the same calls
// the stage's buttons and drops make (no ad before an added slot: that one was watched when the
// mix was made). The player can take over at any moment: the first action of theirs ends the
// replay, and the session goes on being kept as a new mix from what was replayed so far.
// A component beside the MixKeeper; main thread only.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "game/mix/mix_document.h"

class MixKeeper;

class MixPlayback : public engine::Cloneable<MixPlayback> {
 public:
  MixKeeper* keeper = nullptr;
  // The replay reached the mix's end, or the player took over (`tookOver`).
  std::function<void(bool tookOver)> onEnded;

  // Starts `mix` from the home screen; false when there is no keeper or home screen.
  bool Play(MixDocument mix);
  void Stop();
  [[nodiscard]] bool Playing() const { return mix_.has_value(); }
  // Whether the replay's session has begun (the theme is laid out).
  [[nodiscard]] bool Started() const { return started_; }
  // 0 before the session starts, 1 at the mix's end.
  [[nodiscard]] double Progress() const;
  [[nodiscard]] const std::optional<MixDocument>& Mix() const { return mix_; }

  // Performs one action on the stage now; false when the stage does not allow it (a taken or
  // missing slot, an empty slot, the slot limit) and nothing changed.
  bool Apply(const MixAction& action);

  // Opens `theme` as its home button does; false for a theme without one.
  static bool OpenTheme(GameStyle theme);

 protected:
  void Update() override;
  void OnDisable() override { Stop(); }

 private:
  void End(bool tookOver);

  std::optional<MixDocument> mix_;
  size_t next_ = 0;
  int session_ = 0;
  bool started_ = false;
  bool tookOver_ = false;
};
