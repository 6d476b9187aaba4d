/*
 * Connects the scene renderer to a render target and offers frames for display or capture. Install
 * registers the services that drawing and input use, then the render service itself. RenderFrame
 * and the capture methods all go through Draw; only RenderFrame presents the result.
 */
#include "engine/render/render_service.h"

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font_library.h"
#include "engine/ui/screen.h"

namespace engine {

// renderer_ is built from target_, and members initialise in declaration order, so target_ must be
// declared first and target must not be null.
RenderService::RenderService(Engine& engine, std::unique_ptr<RenderTarget> target)
    : engine_(engine),
      target_(std::move(target)),
      renderer_(std::make_unique<SceneRenderer>(target_->Renderer())) {}

RenderService::~RenderService() = default;

// Services already present are kept, but the screen takes the target's size either way. That size
// is read before the target is moved into the new service.
RenderService& RenderService::Install(Engine& engine, std::unique_ptr<RenderTarget> target) {
  if (!engine.GetService<Screen>()) engine.AddService<Screen>();
  engine.GetService<Screen>()->SetSize(target->Width(), target->Height());
  if (!engine.GetService<Input>()) engine.AddService<Input>();
  if (!engine.GetService<EventSystem>()) engine.AddService<EventSystem>(engine);
  if (!engine.GetService<FontLibrary>()) engine.AddService<FontLibrary>();
  if (!engine.GetService<SortingLayers>()) engine.AddService<SortingLayers>();
  return engine.AddService<RenderService>(engine, std::move(target));
}

size_t RenderService::LastTriangleCount() const {
  return renderer_->LastTriangleCount();
}

size_t RenderService::LastKeptCount() const {
  return renderer_->LastKeptCount();
}

// The setting is passed on before each draw, so a change to keepStillLayers takes effect with the
// next frame. Captures raise framesRendered_ too.
void RenderService::Draw() {
  const Screen& screen = Screen::Of(&engine_);
  renderer_->SetKeepStillLayers(keepStillLayers);
  renderer_->Draw(engine_.GetScene(), engine_.GetService<SortingLayers>(), screen.Width(),
                  screen.Height());
  ++framesRendered_;
}

void RenderService::RenderFrame() {
  Draw();
  target_->Present();
}

std::shared_ptr<Texture> RenderService::CaptureFrame() {
  Draw();
  return target_->ReadPixels();
}

bool RenderService::CaptureInto(std::vector<uint8_t>& rgba) {
  Draw();
  return target_->ReadPixelsInto(rgba);
}

// Goes through a Texture and copies its pixels, replacing what rgba held. On failure rgba is left
// as it was.
bool RenderTarget::ReadPixelsInto(std::vector<uint8_t>& rgba) {
  const std::shared_ptr<Texture> frame = ReadPixels();
  if (!frame) return false;
  rgba = frame->Pixels();
  return true;
}

// Draws a new frame for the file instead of reusing the last one shown. Either failure is logged
// with the path and returns false.
bool RenderService::CaptureScreenshot(const std::string& path) {
  auto frame = CaptureFrame();
  std::string error;
  if (!frame) {
    Log::Error("[RenderService] cannot read the frame for {}", path);
    return false;
  }
  if (!frame->SavePng(path, &error)) {
    Log::Error("[RenderService] cannot write {}: {}", path, error);
    return false;
  }
  return true;
}

// With renderEveryFrame off, nothing is drawn from here and frames come only from direct calls.
void RenderService::OnFramePhase(FramePhase phase) {
  if (phase == FramePhase::Render && renderEveryFrame) RenderFrame();
}

}  // namespace engine
