// Scripted input for headless runs: pointer presses, moves, releases and cancels, and key
// presses and releases, scheduled at frame numbers of the engine's clock, fed to the input service
// as a device would. Deterministic; main thread. Keep the script alive while the engine runs
// frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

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

  // Keys: down at `frame`, up at `frame`, or down at `frame` and up in the next one.
  ScriptedInput& KeyDown(int64_t frame, KeyCode key);
  ScriptedInput& KeyUp(int64_t frame, KeyCode key);
  ScriptedInput& KeyTap(int64_t frame, KeyCode key);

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
