// Scripted pointer input for headless runs: presses, moves, releases and cancels scheduled
// at frame numbers of the engine's clock, fed to the input service as a device would.
// Deterministic; main thread. Keep the script alive while the engine runs frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Engine;
class Input;

class ScriptedInput {
 public:
  // Attaches to `engine`'s input service (added when missing).
  explicit ScriptedInput(Engine& engine);
  ~ScriptedInput();
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;

  // Events for the frame numbered `frame` (the clock's frame count during that frame).
  ScriptedInput& Press(int64_t frame, Vec2 position, int finger = 0);
  ScriptedInput& Move(int64_t frame, Vec2 position, int finger = 0);
  ScriptedInput& Release(int64_t frame, Vec2 position, int finger = 0);
  ScriptedInput& Cancel(int64_t frame, int finger = 0);
  // Press at `frame`, release in the next one.
  ScriptedInput& Tap(int64_t frame, Vec2 position, int finger = 0);
  // Press at `frame`, `steps` evenly spaced moves in the following frames, then release.
  ScriptedInput& Drag(int64_t frame, Vec2 from, Vec2 to, int steps, int finger = 0);

  // The frame number the next engine frame will have.
  [[nodiscard]] int64_t NextFrame() const;
  [[nodiscard]] bool Finished() const;

 private:
  struct Step;
  struct State;
  Engine& engine_;
  std::shared_ptr<State> state_;
};

}  // namespace engine
