// The keyboard half of the input service.
#include <array>
#include <iterator>

#include "engine/input/input.h"

namespace engine {
namespace {
size_t Index(KeyCode key) {
  return static_cast<size_t>(key);
}
// Guards the bitsets, whose test() throws on an index out of range; queries for None or an unknown
// key answer false.
bool Valid(KeyCode key) {
  return key != KeyCode::None && key < KeyCode::Count;
}
}  // namespace

bool Input::GetKeyDown(KeyCode key) const {
  return Valid(key) && keysDown_.test(Index(key));
}
bool Input::GetKey(KeyCode key) const {
  return Valid(key) && keysHeld_.test(Index(key));
}
bool Input::GetKeyUp(KeyCode key) const {
  return Valid(key) && keysUp_.test(Index(key));
}

// Invalid keys are turned away here, so RefreshKeys can index its bitsets without checking.
void Input::KeyDown(KeyCode key, bool repeat) {
  if (Valid(key)) keyQueue_.push_back({key, true, repeat});
}
void Input::KeyUp(KeyCode key) {
  if (Valid(key)) keyQueue_.push_back({key, false, false});
}

// Queues releases instead of clearing the bits, so that GetKeyUp reports them after the next
// refresh.
void Input::ReleaseAllKeys() {
  for (size_t i = 0; i < kKeys; ++i)
    if (keysHeld_.test(i)) KeyUp(static_cast<KeyCode>(i));
}

// Replays the queue with at most one change per key. Down, up, down of one key in a single frame
// plays out as down now, up in the next frame and down in the one after.
void Input::RefreshKeys() {
  keysDown_.reset();
  keysUp_.reset();
  keyPresses_.clear();
  std::bitset<kKeys> changed;
  std::bitset<kKeys> blocked;  // keys whose events wait, so their order is kept
  std::deque<RawKey> later;
  while (!keyQueue_.empty()) {
    const RawKey raw = keyQueue_.front();
    keyQueue_.pop_front();
    const size_t i = Index(raw.key);
    // Read at this point of the replay: Shift then A marks A as shifted, A then Shift does not.
    const bool shift =
        keysHeld_.test(Index(KeyCode::LeftShift)) || keysHeld_.test(Index(KeyCode::RightShift));
    // Without the blocked test, a press queued behind a waiting release would pass for a repeat,
    // and the release would then leave the key up. A repeat adds a KeyPress but does not set
    // keysDown_.
    if (raw.down && keysHeld_.test(i) && !blocked.test(i)) {
      // Held already: the system's repeat (or a lost release) is one more press.
      keyPresses_.push_back({raw.key, true, shift});
      continue;
    }
    // A key that already went down or up this frame keeps the rest of its events, in order,
    // for the next frame.
    if (changed.test(i) || blocked.test(i)) {
      later.push_back(raw);
      blocked.set(i);
      continue;
    }
    if (raw.down) {
      keysHeld_.set(i);
      keysDown_.set(i);
      changed.set(i);
      keyPresses_.push_back({raw.key, raw.repeat, shift});
    } else {
      // Leaves `changed` alone, so a press that follows can still count this frame.
      if (!keysHeld_.test(i)) continue;  // a release we never saw pressed
      keysHeld_.reset(i);
      keysUp_.set(i);
      changed.set(i);
    }
  }
  keyQueue_.swap(later);
}

// Names are looked up by position and must follow the order of KeyCode. The assert below catches a
// missing or extra name, but not two swapped ones. Values past the table give "?".
std::string_view KeyName(KeyCode key) {
  static constexpr auto kNames = std::to_array<std::string_view>(
      {"None",       "A",         "B",        "C",         "D",          "E",           "F",
       "G",          "H",         "I",        "J",         "K",          "L",           "M",
       "N",          "O",         "P",        "Q",         "R",          "S",           "T",
       "U",          "V",         "W",        "X",         "Y",          "Z",           "0",
       "1",          "2",         "3",        "4",         "5",          "6",           "7",
       "8",          "9",         "Num 0",    "Num 1",     "Num 2",      "Num 3",       "Num 4",
       "Num 5",      "Num 6",     "Num 7",    "Num 8",     "Num 9",      "F1",          "F2",
       "F3",         "F4",        "F5",       "F6",        "F7",         "F8",          "F9",
       "F10",        "F11",       "F12",      "Up",        "Down",       "Left",        "Right",
       "Enter",      "Num Enter", "Space",    "Tab",       "Escape",     "Backspace",   "Delete",
       "Home",       "End",       "Page Up",  "Page Down", "Left Shift", "Right Shift", "Left Ctrl",
       "Right Ctrl", "Left Alt",  "Right Alt"});
  static_assert(kNames.size() == static_cast<size_t>(KeyCode::Count), "a name per key");
  const auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace engine
