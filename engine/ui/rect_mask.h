// Clips the graphics below it to its own rectangle, for drawing and for pointer hits (the
// viewport of a scroll view). Clipping is axis-aligned on the screen. Main thread.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectMask : public Cloneable<RectMask> {};

}  // namespace engine
