// One touch as the game sees it: a finger on a touch screen or the mouse's primary button.
// Plain data.
#pragma once

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // design-screen pixels, origin bottom left
  Vec2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
  Vec2 startPosition;
};

}  // namespace engine
