// Draws one frame of a scene with an SDL renderer: every camera by depth (clearing its
// viewport when asked), its sprites, skeletons and canvases in frame order, then the overlay
// canvases. What lies under a plain opaque colour over the whole screen (a loading screen) is
// not drawn, nor its pictures read, until it shows. Textures are uploaded once per texture
// version and dropped when their pictures die, or, beyond a memory budget, when they have been
// unused longest (pictures read from files then keep only their files' bytes). With the
// software renderer, layers that stand still under whatever moves are kept in a picture of the
// screen between frames (scene_renderer.cpp says when). One per render target; main thread.
#pragma once

#include <memory>

struct SDL_Renderer;

namespace engine {

class Scene;
class SortingLayers;

class SceneRenderer {
 public:
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the scene onto a `width` x `height` design screen (origin bottom left).
  void Draw(const Scene& scene, const SortingLayers* layers, int width, int height);
  [[nodiscard]] size_t LastTriangleCount() const;
  // Whether layers that stand still are kept in a picture between frames (the default; only
  // the software renderer keeps them). Off: every frame is drawn whole.
  void SetKeepStillLayers(bool keep);
  // How many of the last frame's drawn units it showed from the kept picture.
  [[nodiscard]] size_t LastKeptCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
