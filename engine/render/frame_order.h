// The order in which one frame is drawn, shared by the renderer and the UI event system (the
// topmost element under the pointer is the last one drawn there). Cameras draw by depth; each
// draws its world renderers and the canvases it shows, sorted by sorting layer, order,
// distance (farther first) and scene order; overlay canvases come last, by sorting order.
// Built fresh per frame; pointers are valid for the frame. Main thread.
#pragma once

#include <vector>

namespace engine {

class Scene;
class Camera;
class Canvas;
class Graphic;
class RendererComponent;
class SortingLayers;

// The graphics of one canvas (or of a nested canvas that overrides sorting), in draw order.
struct CanvasBatch {
  const Canvas* canvas = nullptr;  // the canvas whose sorting applies
  std::vector<Graphic*> graphics;
};

struct FrameItem {
  const RendererComponent* renderer = nullptr;  // either a renderer
  const CanvasBatch* batch = nullptr;           // or a canvas batch
};

struct CameraPass {
  Camera* camera = nullptr;  // null: the overlay pass (world units are screen pixels)
  std::vector<FrameItem> items;
};

class FrameOrder {
 public:
  FrameOrder() = default;
  FrameOrder(const FrameOrder&) = delete;  // the passes point into the batches
  FrameOrder& operator=(const FrameOrder&) = delete;
  // `layers` may be null (every sorting layer is "Default").
  void Build(const Scene& scene, const SortingLayers* layers, int screenWidth, int screenHeight);
  [[nodiscard]] const std::vector<CameraPass>& Passes() const { return passes_; }

 private:
  std::vector<CanvasBatch> batches_;
  std::vector<CameraPass> passes_;
};

}  // namespace engine
