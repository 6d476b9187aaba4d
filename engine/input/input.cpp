/*
 * Turns raw pointer events into one list of touches per frame. The pointer methods only queue
 * events; Refresh calls the sources, drops touches that ended, replays the queue through Apply,
 * and then derives the primary-button state from the oldest touch. When Apply returns false, the
 * event and the later ones of its finger go back in the queue for the next frame, in order.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Touch Input::GetTouch(int index) const {
  // An index out of range gives a default Touch, not an error.
  if (index < 0 || index >= TouchCount()) return {};
  return touches_[static_cast<size_t>(index)];
}

void Input::PointerDown(int finger, Vec2 position) {
  queue_.push_back({RawKind::Down, finger, position});
}
void Input::PointerMove(int finger, Vec2 position) {
  queue_.push_back({RawKind::Move, finger, position});
}
void Input::PointerUp(int finger, Vec2 position) {
  queue_.push_back({RawKind::Up, finger, position});
}
void Input::PointerCancel(int finger) {
  queue_.push_back({RawKind::Cancel, finger, {}});
}
void Input::MouseMove(Vec2 position) {
  // During a press the pointer belongs to the first touch, so hover movement must not shift it.
  if (!held_) pointer_ = position;
}
void Input::MouseWheel(float notches) {
  scrollQueued_ += notches;
}

void Input::OnFramePhase(FramePhase phase) {
  if (phase == FramePhase::Input) Refresh();
}

bool Input::Apply(const Raw& raw, std::vector<int>& changed) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&](const Touch& t) { return t.fingerId == raw.finger; });
  const bool changedThisFrame =
      std::find(changed.begin(), changed.end(), raw.finger) != changed.end();
  if (raw.kind == RawKind::Down) {
    if (it != touches_.end()) {
      // The same finger again: after its end it starts a new touch next frame; while it is
      // held the device lost a release, and the press is taken as a move.
      if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return false;
      return Apply({RawKind::Move, raw.finger, raw.position}, changed);
    }
    // True means consumed. The finger never enters the list, so its later moves and release are
    // dropped below as unknown.
    if (!multiTouchEnabled && !touches_.empty()) return true;  // ignored finger
    Touch t;
    t.fingerId = raw.finger;
    t.position = t.startPosition = raw.position;
    t.phase = TouchPhase::Began;
    touches_.push_back(t);
    changed.push_back(raw.finger);
    return true;
  }
  if (it == touches_.end()) return true;  // a finger we do not follow
  Touch& t = *it;
  // Down, Move and Up queued together show Began now, as the other two wait. Next frame the Move
  // gives Moved, which still admits the Up, so that frame ends as Ended with the whole movement in
  // its delta.
  if (changedThisFrame && t.phase != TouchPhase::Moved) return false;  // one change a frame
  if (raw.kind == RawKind::Move) {
    // Adds up the moves of a frame: x going 10, 13, 15 gives a delta of 5.
    t.deltaPosition = t.deltaPosition + (raw.position - t.position);
    t.position = raw.position;
    if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) t.phase = TouchPhase::Moved;
  } else if (raw.kind == RawKind::Up) {
    t.deltaPosition = t.deltaPosition + (raw.position - t.position);
    t.position = raw.position;
    t.phase = TouchPhase::Ended;
  } else {
    t.phase = TouchPhase::Canceled;
  }
  changed.push_back(raw.finger);
  return true;
}

void Input::Refresh() {
  // Runs first, so events fed by a source count in this same frame.
  for (auto& source : sources_) source(*this);
  dropped_ = std::move(droppedQueue_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  droppedQueue_.clear();
  // Touches that ended last frame are gone; the others rest until an event moves them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<int> changed;
  std::deque<Raw> later;
  std::vector<int> blocked;  // fingers whose events wait, so their order is kept
  while (!queue_.empty()) {
    Raw raw = queue_.front();
    queue_.pop_front();
    const bool isBlocked = std::find(blocked.begin(), blocked.end(), raw.finger) != blocked.end();
    if (isBlocked || !Apply(raw, changed)) {
      later.push_back(raw);
      if (!isBlocked) blocked.push_back(raw.finger);
    }
  }
  queue_.swap(later);
  RefreshKeys();
  scroll_ = scrollQueued_;
  scrollQueued_ = 0;

  const bool wasHeld = held_;
  pressedThisFrame_ = releasedThisFrame_ = false;
  if (!touches_.empty()) {
    // Apply appends new touches, so the front is the oldest one.
    const Touch& first = touches_.front();
    pointer_ = first.position;
    pressedThisFrame_ = first.phase == TouchPhase::Began;
    held_ = first.phase != TouchPhase::Ended && first.phase != TouchPhase::Canceled;
    releasedThisFrame_ = wasHeld && !held_;
  } else {
    held_ = false;
    releasedThisFrame_ = wasHeld;
  }
}

}  // namespace engine
