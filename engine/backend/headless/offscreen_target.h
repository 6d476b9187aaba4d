// Offscreen rendering without a window or video driver: SDL's software renderer drawing into
// a picture in memory, so headless runs (tests, benchmarks, demos) give the same pixels on
// every machine. Frames are read back on demand. Main thread.
#pragma once

#include <memory>

#include "engine/render/render_target.h"

namespace engine {

class Engine;
class RenderService;

class OffscreenTarget final : public RenderTarget {
 public:
  explicit OffscreenTarget(int width = 1920, int height = 1080);
  ~OffscreenTarget() override;
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  [[nodiscard]] SDL_Renderer* Renderer() override;
  [[nodiscard]] int Width() const override { return width_; }
  [[nodiscard]] int Height() const override { return height_; }
  void Present() override {}
  [[nodiscard]] std::shared_ptr<Texture> ReadPixels() override;
  bool ReadPixelsInto(std::vector<uint8_t>& rgba) override;

  // Installs the visual services on `engine` with an offscreen target that renders only when
  // asked (RenderFrame / CaptureFrame), unless `everyFrame`.
  static RenderService& Install(Engine& engine, int width = 1920, int height = 1080,
                                bool everyFrame = false);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_;
  int height_;
};

}  // namespace engine
