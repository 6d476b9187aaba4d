// On a text label: cycles through `lstText`, the first entry when it starts and the next
// one every 0.3 seconds of game time, wrapping to the first (a "Loading." "Loading.."
// animation). An empty list leaves the label alone. Main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

class TextCorotines : public engine::Cloneable<TextCorotines> {
 public:
  static constexpr double kStep = 0.3;
  std::vector<std::string> lstText;

 protected:
  void Start() override;

 private:
  engine::Task Cycle();
};
