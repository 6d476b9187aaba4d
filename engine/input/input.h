// The input service: mouse and touch screens become one list of touches with phases
// (began, moved, stationary, ended, cancelled), refreshed once per frame at the input phase.
// With multi-touch off only the first touch is ever seen: later fingers are ignored until it
// ends. The mouse's primary button counts as a touch (finger id -1), and the first touch
// counts as the primary button, so the pointer queries answer for both.
// Back-ends and scripted tests feed raw pointer events at any time between frames; each
// touch changes phase at most once per frame, so a press and release inside one frame still
// show as began, then ended in the next frame. Keys work the same way: a key goes down or up at
// most once per frame, so a press and release inside one frame are still seen as down, then up
// in the next frame; the presses of a frame (the system's auto-repeats of a held key included)
// are also kept in order for menus that move one step per press. Main thread.
#pragma once

#include <bitset>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class Input final : public EngineService {
 public:
  static constexpr int kMouseFinger = -1;

  bool multiTouchEnabled = true;

  // Touches of this frame, in the order they began.
  [[nodiscard]] int TouchCount() const { return static_cast<int>(touches_.size()); }
  [[nodiscard]] Touch GetTouch(int index) const;
  [[nodiscard]] const std::vector<Touch>& Touches() const { return touches_; }

  // The pointer: the mouse, or the first touch.
  [[nodiscard]] Vec3 MousePosition() const { return {pointer_.x, pointer_.y, 0}; }
  [[nodiscard]] bool GetMouseButtonDown(int button) const {
    return button == 0 && pressedThisFrame_;
  }
  [[nodiscard]] bool GetMouseButton(int button) const { return button == 0 && held_; }
  [[nodiscard]] bool GetMouseButtonUp(int button) const {
    return button == 0 && releasedThisFrame_;
  }

  // Raw events (screen pixels, origin bottom left). `finger` is the device's id.
  void PointerDown(int finger, Vec2 position);
  void PointerMove(int finger, Vec2 position);
  void PointerUp(int finger, Vec2 position);
  // The system took the touch away (a call, a gesture): it ends as cancelled.
  void PointerCancel(int finger);
  // Mouse movement without a press.
  void MouseMove(Vec2 position);
  // The mouse wheel turned by `notches` (positive: away from the player, "up").
  void MouseWheel(float notches);
  // The wheel's turn in this frame, in notches.
  [[nodiscard]] float MouseScrollDelta() const { return scroll_; }

  // One press of a key this frame: a first press or the system's repeat of a held key.
  struct KeyPress {
    KeyCode key = KeyCode::None;
    bool repeat = false;
    bool shift = false;  // a shift key was held when it was pressed
  };

  // Keys of this frame: down in this frame, held, released in this frame.
  [[nodiscard]] bool GetKeyDown(KeyCode key) const;
  [[nodiscard]] bool GetKey(KeyCode key) const;
  [[nodiscard]] bool GetKeyUp(KeyCode key) const;
  [[nodiscard]] const std::vector<KeyPress>& KeyPresses() const { return keyPresses_; }
  [[nodiscard]] bool AnyKeyPressed() const { return !keyPresses_.empty(); }

  // Raw key events. `repeat`: the system repeats a key that is held down.
  void KeyDown(KeyCode key, bool repeat = false);
  void KeyUp(KeyCode key);
  // Lets go of every held key (the window lost the keyboard): they end as released.
  void ReleaseAllKeys();

  // Files dropped on the window (their paths), as this frame's input.
  [[nodiscard]] const std::vector<std::string>& DroppedFiles() const { return dropped_; }
  void FileDropped(std::string path) { droppedQueue_.push_back(std::move(path)); }

  void OnFramePhase(FramePhase phase) override;
  // Applies the queued events as one frame's input; the engine calls it at the input phase.
  void Refresh();

  // Feeders called at the start of every refresh, before the queued events are applied
  // (scripted input for headless runs). They live as long as the service.
  void AddSource(std::function<void(Input&)> source) { sources_.push_back(std::move(source)); }

 private:
  enum class RawKind { Down, Move, Up, Cancel };
  struct Raw {
    RawKind kind;
    int finger;
    Vec2 position;
  };
  // Returns false when the event must wait for the next frame.
  bool Apply(const Raw& raw, std::vector<int>& changed);

  struct RawKey {
    KeyCode key;
    bool down;
    bool repeat;
  };
  void RefreshKeys();

  std::vector<std::function<void(Input&)>> sources_;
  std::deque<Raw> queue_;
  std::vector<Touch> touches_;
  Vec2 pointer_;
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  float scrollQueued_ = 0;
  float scroll_ = 0;

  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  std::deque<RawKey> keyQueue_;
  std::bitset<kKeys> keysHeld_;
  std::bitset<kKeys> keysDown_;
  std::bitset<kKeys> keysUp_;
  std::vector<KeyPress> keyPresses_;
  std::vector<std::string> droppedQueue_;
  std::vector<std::string> dropped_;
};

}  // namespace engine
