// Clipping of SDL triangles to an axis-aligned rectangle, for the scene renderer: every
// triangle handed to the software rasteriser lies inside its target. Internal to the
// renderer; any thread (pure functions).
#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

struct ClipRect {
  float x0, y0, x1, y1;  // SDL pixels, y down
};

// Appends the parts of the triangle `tri` (three vertices) inside `r` to `out`, as triangles.
void ClipTriangle(const SDL_Vertex* tri, const ClipRect& r, std::vector<SDL_Vertex>& out);

}  // namespace engine
