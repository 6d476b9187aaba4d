/*
 * Replays pointer and key events into the engine's Input service once the clock reaches their
 * frames. The scheduling calls insert steps into a list ordered by frame, and a source that the
 * constructor registers with Input walks that list by index. Both sides share the list through a
 * State held by shared pointer, so the source can still run after the script is gone.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine {

struct ScriptedInput::Step {
  enum Kind { Down, MoveTo, Up, CancelTouch, PressKey, ReleaseKey } kind;
  int64_t frame;
  Vec2 position;
  int finger;
  KeyCode key = KeyCode::None;
};

struct ScriptedInput::State {
  std::vector<Step> steps;  // kept in frame order
  // Index of the first step not fed yet; fed steps stay in the list before it.
  size_t next = 0;
  bool attached = true;
};

ScriptedInput::ScriptedInput(Engine& engine) : engine_(engine), state_(std::make_shared<State>()) {
  auto* input = engine.GetService<Input>();
  if (!input) input = &engine.AddService<Input>();
  // The feeder holds the state, not this object: a script that went away feeds nothing.
  input->AddSource([state = state_, &engine](Input& in) {
    if (!state->attached) return;
    // The clock has already started the frame being fed.
    const int64_t frame = engine.GetClock().FrameCount();
    // Overdue steps go out too: with the clock at 7, steps for 5 and 7 are both fed now and one
    // for 8 waits.
    while (state->next < state->steps.size() && state->steps[state->next].frame <= frame) {
      const Step& s = state->steps[state->next++];
      switch (s.kind) {
        case Step::Down:
          in.PointerDown(s.finger, s.position);
          break;
        case Step::MoveTo:
          in.PointerMove(s.finger, s.position);
          break;
        case Step::Up:
          in.PointerUp(s.finger, s.position);
          break;
        case Step::CancelTouch:
          in.PointerCancel(s.finger);
          break;
        case Step::PressKey:
          in.KeyDown(s.key);
          break;
        case Step::ReleaseKey:
          in.KeyUp(s.key);
          break;
      }
    }
  });
}

ScriptedInput::~ScriptedInput() {
  // The source stays registered with Input, so this flag is what silences it.
  state_->attached = false;
}

int64_t ScriptedInput::NextFrame() const {
  return engine_.GetClock().FrameCount() + 1;
}

bool ScriptedInput::Finished() const {
  // True for an empty script as well, and false again once a step is added to a finished one.
  return state_->next >= state_->steps.size();
}

namespace {
// Places a step after those of the same frame, so calls for one frame are fed in the order they
// were made. The search starts at `next`: a step for a past frame lands among the unfed ones and
// goes out at the next feeding instead of being skipped.
template <typename Steps, typename Step>
void Insert(Steps& steps, size_t next, Step step) {
  auto it = std::upper_bound(steps.begin() + static_cast<long>(next), steps.end(), step,
                             [](const Step& a, const Step& b) { return a.frame < b.frame; });
  steps.insert(it, step);
}
}  // namespace

ScriptedInput& ScriptedInput::Press(int64_t frame, Vec2 position, int finger) {
  Insert(state_->steps, state_->next, Step{Step::Down, frame, position, finger});
  return *this;
}
ScriptedInput& ScriptedInput::Move(int64_t frame, Vec2 position, int finger) {
  Insert(state_->steps, state_->next, Step{Step::MoveTo, frame, position, finger});
  return *this;
}
ScriptedInput& ScriptedInput::Release(int64_t frame, Vec2 position, int finger) {
  Insert(state_->steps, state_->next, Step{Step::Up, frame, position, finger});
  return *this;
}
ScriptedInput& ScriptedInput::Cancel(int64_t frame, int finger) {
  Insert(state_->steps, state_->next, Step{Step::CancelTouch, frame, {}, finger});
  return *this;
}
ScriptedInput& ScriptedInput::KeyDown(int64_t frame, KeyCode key) {
  Insert(state_->steps, state_->next, Step{Step::PressKey, frame, {}, 0, key});
  return *this;
}
ScriptedInput& ScriptedInput::KeyUp(int64_t frame, KeyCode key) {
  Insert(state_->steps, state_->next, Step{Step::ReleaseKey, frame, {}, 0, key});
  return *this;
}
ScriptedInput& ScriptedInput::KeyTap(int64_t frame, KeyCode key) {
  return KeyDown(frame, key).KeyUp(frame + 1, key);
}
ScriptedInput& ScriptedInput::Tap(int64_t frame, Vec2 position, int finger) {
  return Press(frame, position, finger).Release(frame + 1, position, finger);
}
ScriptedInput& ScriptedInput::Drag(int64_t frame, Vec2 from, Vec2 to, int steps, int finger) {
  Press(frame, from, finger);
  // A negative count would otherwise put the release before the press.
  steps = std::max(steps, 1);
  // From x = 0 to x = 10 at frame 20 with 4 steps: press at 20, moves at 21 to 24 to 2.5, 5, 7.5
  // and 10, release at 25.
  for (int i = 1; i <= steps; ++i)
    Move(frame + i, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
         finger);
  return Release(frame + steps + 1, to, finger);
}

}  // namespace engine
