#include "engine/render/scene_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_order.h"
#include "engine/render/renderer_component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct CachedTexture {
  std::weak_ptr<Texture> source;
  uint32_t version = 0;
  SDL_Texture* texture = nullptr;
};

}  // namespace

struct SceneRenderer::Impl {
  SDL_Renderer* renderer;
  std::unordered_map<uint64_t, CachedTexture> cache;
  FrameOrder order;
  DrawList list;
  std::vector<SDL_Vertex> vertices;
  size_t triangles = 0;
  int height = 0;
  bool warned = false;

  explicit Impl(SDL_Renderer* r) : renderer(r) {}
  ~Impl() {
    for (auto& [id, c] : cache)
      if (c.texture) SDL_DestroyTexture(c.texture);
  }

  SDL_Texture* Upload(const std::shared_ptr<Texture>& t) {
    if (!t || t->Width() == 0 || t->Height() == 0) return nullptr;
    CachedTexture& c = cache[t->Id()];
    if (c.texture && c.version == t->Version()) return c.texture;
    if (c.texture && (c.version != t->Version())) {
      int w = 0, h = 0;
      SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
      if (w != t->Width() || h != t->Height()) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
      }
    }
    if (!c.texture) {
      c.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    t->Width(), t->Height());
      if (!c.texture) {
        if (!warned) Log::Warning("[SceneRenderer] texture upload failed: {}", SDL_GetError());
        warned = true;
        return nullptr;
      }
      SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(c.texture, nullptr, t->Pixels().data(), t->Width() * 4);
    c.source = t;
    c.version = t->Version();
    return c.texture;
  }

  void DropDeadTextures() {
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.source.expired()) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  // World point to SDL pixel (origin top left).
  template <typename Project>
  void Flush(const Project& project) {
    for (const DrawBatch& b : list.Batches()) {
      if (b.vertices.empty()) continue;
      vertices.resize(b.vertices.size());
      for (size_t i = 0; i < b.vertices.size(); ++i) {
        const DrawVertex& v = b.vertices[i];
        const Vec2 s = project(v.position);
        vertices[i].position = {s.x, static_cast<float>(height) - s.y};
        vertices[i].color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
        vertices[i].tex_coord = {v.uv.x, v.uv.y};
      }
      SDL_Texture* tex = b.texture ? Upload(b.texture) : nullptr;
      if (b.texture && !tex) continue;
      SDL_RenderGeometry(renderer, tex, vertices.data(), static_cast<int>(vertices.size()), nullptr,
                         0);
      triangles += vertices.size() / 3;
    }
    list.Clear();
  }

  // The screen rectangle the masks above a graphic leave visible (none: unclipped).
  template <typename Project>
  bool MaskClip(const Graphic& g, const Project& project, SDL_Rect& clip) {
    bool any = false;
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    for (const SceneObject* o = g.Object().Parent(); o; o = o->Parent()) {
      if (!o->GetComponent<RectMask>()) continue;
      auto* rt = o->GetComponent<RectTransform>();
      if (!rt) continue;
      Vec3 corners[4];
      rt->GetWorldCorners(corners);
      float mx0 = 1e9f, my0 = 1e9f, mx1 = -1e9f, my1 = -1e9f;
      for (const Vec3& c : corners) {
        const Vec2 s = project(c);
        mx0 = std::min(mx0, s.x);
        my0 = std::min(my0, s.y);
        mx1 = std::max(mx1, s.x);
        my1 = std::max(my1, s.y);
      }
      x0 = std::max(x0, mx0);
      y0 = std::max(y0, my0);
      x1 = std::min(x1, mx1);
      y1 = std::min(y1, my1);
      any = true;
    }
    if (!any) return false;
    const int left = static_cast<int>(std::floor(x0)), right = static_cast<int>(std::ceil(x1));
    const int bottom = static_cast<int>(std::floor(y0)), top = static_cast<int>(std::ceil(y1));
    clip = {left, height - top, std::max(0, right - left), std::max(0, top - bottom)};
    return true;
  }

  template <typename Project>
  void DrawItems(const CameraPass& pass, const Project& project) {
    for (const FrameItem& item : pass.items) {
      if (item.renderer) {
        item.renderer->Draw(list);
        Flush(project);
        continue;
      }
      for (const Graphic* g : item.batch->graphics) {
        if (!g->IsActiveAndEnabled()) continue;
        SDL_Rect clip;
        const bool clipped = MaskClip(*g, project, clip);
        if (clipped && (clip.w == 0 || clip.h == 0)) continue;
        g->Populate(list);
        if (clipped) SDL_RenderSetClipRect(renderer, &clip);
        Flush(project);
        if (clipped) SDL_RenderSetClipRect(renderer, nullptr);
      }
    }
  }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
SceneRenderer::~SceneRenderer() = default;

size_t SceneRenderer::CachedTextureCount() const {
  return impl_->cache.size();
}
size_t SceneRenderer::LastTriangleCount() const {
  return impl_->triangles;
}

void SceneRenderer::Draw(const Scene& scene, const SortingLayers* layers, int width, int height) {
  Impl& im = *impl_;
  im.triangles = 0;
  im.height = height;
  SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 255);
  SDL_RenderClear(im.renderer);
  im.order.Build(scene, layers, width, height);
  for (const CameraPass& pass : im.order.Passes()) {
    if (pass.camera) {
      const Camera& cam = *pass.camera;
      const SDL_Rect view{
          static_cast<int>(cam.viewportX * static_cast<float>(width) + 0.5f),
          height - static_cast<int>(
                       (cam.viewportY + cam.viewportHeight) * static_cast<float>(height) + 0.5f),
          cam.PixelWidth(), cam.PixelHeight()};
      if (cam.clearColor) {
        const Color c = cam.backgroundColor;
        SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(im.renderer, Byte(c.r), Byte(c.g), Byte(c.b), 255);
        SDL_RenderFillRect(im.renderer, &view);
      }
      im.DrawItems(pass, [&cam](Vec3 w) {
        const Vec3 s = cam.WorldToScreenPoint(w);
        return Vec2{s.x, s.y};
      });
    } else {
      im.DrawItems(pass, [](Vec3 w) { return Vec2{w.x, w.y}; });
    }
  }
  im.DropDeadTextures();
}

}  // namespace engine
