// The render service: draws the scene into its render target at the render phase (every
// frame for a window; on demand for an offscreen target unless `renderEveryFrame` is set)
// and captures frames to PNG. `Install` adds the visual services a game needs, in the order
// they must run: screen, input, UI event system, fonts, sorting layers, then this.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_target.h"

namespace engine {

class Texture;
class SceneRenderer;

class RenderService final : public EngineService {
 public:
  RenderService(Engine& engine, std::unique_ptr<RenderTarget> target);
  ~RenderService() override;
  RenderService(const RenderService&) = delete;
  RenderService& operator=(const RenderService&) = delete;

  // Adds every visual service missing from `engine` and this one over `target`.
  static RenderService& Install(Engine& engine, std::unique_ptr<RenderTarget> target);

  bool renderEveryFrame = true;
  // Layers that stand still are drawn from a picture kept between frames (software renderer);
  // off, every frame is drawn whole (a reference to compare the kept picture against).
  bool keepStillLayers = true;

  // Draws the scene now and shows it.
  void RenderFrame();
  // Draws the scene now and returns the picture.
  [[nodiscard]] std::shared_ptr<Texture> CaptureFrame();
  // Draws the scene now and reads its RGBA pixels into `rgba`, reusing its memory (a video's
  // frames one after another); false when they cannot be read.
  bool CaptureInto(std::vector<uint8_t>& rgba);
  // Draws the scene now and writes it as PNG; false (and an error line) when it cannot.
  bool CaptureScreenshot(const std::string& path);

  [[nodiscard]] RenderTarget& Target() { return *target_; }
  [[nodiscard]] int64_t FramesRendered() const { return framesRendered_; }
  [[nodiscard]] size_t LastTriangleCount() const;
  // How many of the last frame's drawn units (a renderer's or a graphic's) came from the
  // picture of still layers.
  [[nodiscard]] size_t LastKeptCount() const;

  void OnFramePhase(FramePhase phase) override;

 private:
  void Draw();
  Engine& engine_;
  std::unique_ptr<RenderTarget> target_;
  std::unique_ptr<SceneRenderer> renderer_;
  int64_t framesRendered_ = 0;
};

}  // namespace engine
