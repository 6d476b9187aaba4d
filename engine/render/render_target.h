// Where frames go: a window's renderer or an offscreen picture. Implemented by the back-ends
// (engine/backend/sdl, engine/backend/headless); both draw through the same SDL renderer API,
// so a scene looks the same on either. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;

namespace engine {

class Texture;

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  // The renderer frames are drawn with; its logical size is the design screen.
  [[nodiscard]] virtual SDL_Renderer* Renderer() = 0;
  [[nodiscard]] virtual int Width() const = 0;
  [[nodiscard]] virtual int Height() const = 0;
  // Shows the finished frame (a window flips; an offscreen picture does nothing).
  virtual void Present() = 0;
  // The pixels of the last drawn frame at the design size.
  [[nodiscard]] virtual std::shared_ptr<Texture> ReadPixels() = 0;
  // The same RGBA pixels into `rgba` (resized to fit), reusing its memory frame after frame;
  // false when they cannot be read.
  virtual bool ReadPixelsInto(std::vector<uint8_t>& rgba);
};

}  // namespace engine
