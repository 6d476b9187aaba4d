// The layers drawn over the game that take the player's input while they are up: a full-screen
// ad, a dialog, a popup, the help, a loading screen. Whoever builds a layer says how to tell
// that it is up and what its keys do; the UI event system cancels a press that a layer came up
// over, and the game's own pointer and keyboard handling hands keys to the top layer first and
// leaves the stage alone while any layer is up. Owned by the UI event system; main thread.
#pragma once

#include <functional>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class InputLayers {
 public:
  struct Layer {
    int order = 0;               // higher draws on top
    std::function<bool()> isUp;  // asked each time; must be cheap
    // The keys while this layer is the top one; empty: keys are swallowed.
    std::function<void(const Input::KeyPress&)> onKey;
  };

  // Returns the id RemoveLayer takes.
  int AddLayer(Layer layer);
  void RemoveLayer(int id);

  // The id of the topmost layer that is up, or -1.
  [[nodiscard]] int TopId() const;
  [[nodiscard]] bool Covered() const { return TopId() >= 0; }
  // Gives the key to the topmost layer that is up; false when none is (the key is the game's).
  [[nodiscard]] bool HandKey(const Input::KeyPress& press) const;

 private:
  struct Entry {
    int id;
    Layer layer;
  };
  [[nodiscard]] const Entry* Top() const;

  std::vector<Entry> layers_;
  int nextId_ = 0;
};

}  // namespace engine
