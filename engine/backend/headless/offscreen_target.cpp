/*
 * Draws into an SDL surface in memory through a software renderer and copies the picture out as
 * RGBA bytes. The constructor makes the surface, then the renderer on it; if either step fails the
 * object still exists with a null renderer, and both read-back methods report failure.
 */
#include "engine/backend/headless/offscreen_target.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"

namespace engine {

struct OffscreenTarget::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Sizes below 1 become 1, so a request for 0 by -5 gives a 1x1 picture.
OffscreenTarget::OffscreenTarget(int width, int height)
    : impl_(std::make_unique<Impl>()),
      width_(width > 0 ? width : 1),
      height_(height > 0 ? height : 1) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer)
    Log::Error("[OffscreenTarget] software renderer unavailable: {}", SDL_GetError());
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer draws into the surface, so it must go first.
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

SDL_Renderer* OffscreenTarget::Renderer() {
  return impl_->renderer;
}

std::shared_ptr<Texture> OffscreenTarget::ReadPixels() {
  std::vector<uint8_t> rgba;
  if (!ReadPixelsInto(rgba)) return nullptr;
  return std::make_shared<Texture>(width_, height_, std::move(rgba));
}

bool OffscreenTarget::ReadPixelsInto(std::vector<uint8_t>& rgba) {
  if (!impl_->renderer) return false;
  // Four bytes per pixel with no row padding: 1920x1080 takes 8,294,400 bytes, rows 7,680 apart.
  // Passing the same vector for each frame reuses its storage.
  rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                           width_ * 4) != 0) {
    Log::Warning("[OffscreenTarget] read-back failed: {}", SDL_GetError());
    return false;
  }
  // The frame is opaque: the clear leaves no transparent pixel.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

RenderService& OffscreenTarget::Install(Engine& engine, int width, int height, bool everyFrame) {
  RenderService& service =
      RenderService::Install(engine, std::make_unique<OffscreenTarget>(width, height));
  service.renderEveryFrame = everyFrame;
  return service;
}

}  // namespace engine
