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
#include "engine/render/triangle_clip.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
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
  bool opaque = false;  // every pixel fully opaque: copied without blending when untinted
  uint32_t opaqueVersion = 0;
  int64_t lastUsed = 0;
  size_t bytes = 0;
};

size_t Bytes(int w, int h) {
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// Before uploaded and pre-scaled pictures grow beyond this many bytes, the longest unused ones
// are dropped (never one drawn in the current frame): the screens and themes not shown give
// their pictures back, decoded again from their files when shown again.
constexpr size_t kCacheBudget = size_t{8} << 20;

bool AllOpaque(const Texture& t) {
  const auto& px = t.Pixels();
  for (size_t i = 3; i < px.size(); i += 4)
    if (px[i] != 255) return false;
  return true;
}

// How near a plain colour's edge must come to the screen's edge to be drawn to it.
constexpr float kEdgeSnap = 1e-2f;

// World point to screen pixel (origin bottom left) in one pass: through its camera, or as it
// is on the overlay pass, where world units are screen pixels.
struct PassProjection {
  const Camera* camera = nullptr;
  Vec2 operator()(Vec3 w) const {
    if (!camera) return {w.x, w.y};
    const Vec3 s = camera->WorldToScreenPoint(w);
    return {s.x, s.y};
  }
};

// Where a frame starts drawing. Whatever comes before the last graphic that paints the whole
// screen opaquely cannot be seen, so it is not drawn at all: its pictures are not decoded or
// uploaded and its labels not rasterised until something shows them (a loading screen hides
// the screens built under it).
struct DrawStart {
  size_t pass = 0, item = 0, graphic = 0;
  bool covered = false;  // the start is such a graphic
};

}  // namespace

// A picture scaled once to the size it is drawn at: a still image (backdrop, icons, buttons)
// then costs a plain blit per frame instead of a filtered stretch.
struct ScaledKey {
  uint64_t id;
  uint32_t version;
  int sx, sy, sw, sh, w, h;
  bool operator==(const ScaledKey&) const = default;
};
struct ScaledKeyHash {
  size_t operator()(const ScaledKey& k) const {
    size_t h = std::hash<uint64_t>()(k.id) ^ (static_cast<size_t>(k.version) << 1);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
  }
};
struct ScaledTexture {
  SDL_Texture* texture = nullptr;
  int64_t lastUsed = 0;
  size_t bytes = 0;
};

struct SceneRenderer::Impl {
  SDL_Renderer* renderer;
  std::unordered_map<uint64_t, CachedTexture> cache;
  std::unordered_map<ScaledKey, ScaledTexture, ScaledKeyHash> scaled;
  size_t cachedBytes = 0;  // of both maps
  // Pictures read only to see whether they are opaque this frame: released when it is drawn
  // (an upload or a scaled copy releases its picture's pixels at once).
  std::vector<std::shared_ptr<Texture>> decoded;
  int64_t frame = 0;
  FrameOrder order;
  DrawList list;
  std::vector<SDL_Vertex> vertices;
  std::vector<SDL_Vertex> clipped;
  size_t triangles = 0;
  int width = 0;
  int height = 0;
  ClipRect clip{};
  bool warned = false;
  bool software = false;

  // The still layers under the stage (backdrop, speakers and whatever else has not changed
  // for a while, up to the first thing that moves): drawn once, over the pass's clear, into a
  // picture of the whole screen that later frames copy instead. Items are told apart by what
  // they drew (pictures, versions, corners, colours), so the picture is made again as soon as
  // one of them changes. Software renderer only, where each layer costs a full blend.
  static constexpr int kStillFrames = 30;  // unchanged this long: taken into the picture
  struct StillLayers {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::vector<uint64_t> items;  // what each item drew when the picture was made
    bool valid = false;
  } still;
  std::vector<DrawList> leading;       // this frame's leading stage items, drawn, not flushed
  std::vector<uint64_t> leadingPrint;  // what each drew
  std::vector<uint64_t> lastPrint;     // and in the previous frame
  std::vector<int> unchangedFor;       // frames each has drawn the same

  explicit Impl(SDL_Renderer* r) : renderer(r) {
    SDL_RendererInfo info{};
    software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  ~Impl() {
    if (still.texture) SDL_DestroyTexture(still.texture);
    for (auto& [id, c] : cache)
      if (c.texture) SDL_DestroyTexture(c.texture);
    for (auto& [key, s] : scaled)
      if (s.texture) SDL_DestroyTexture(s.texture);
  }

  SDL_Texture* Scaled(const std::shared_ptr<Texture>& picture, const SDL_Rect& src, int w, int h) {
    const Texture& source = *picture;
    const ScaledKey key{source.Id(), source.Version(), src.x, src.y, src.w, src.h, w, h};
    auto it = scaled.find(key);
    if (it != scaled.end()) {
      it->second.lastUsed = frame;
      return it->second.texture;
    }
    if (scaled.size() > 256) return nullptr;  // a flood of sizes (an animation): stretch live
    MakeRoom(Bytes(w, h));
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(source.Pixels().data()), source.Width(), source.Height(), 32,
        source.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = from ? StretchedCopy(from, src, w, h) : nullptr;
    if (from) SDL_FreeSurface(from);
    picture->ReleasePixels();
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const size_t bytes = texture ? Bytes(w, h) : 0;
    cachedBytes += bytes;
    scaled[key] = {texture, frame, bytes};
    return texture;
  }

  // `src` of `from` stretched to w x h in a new texture. A software renderer's streaming
  // texture is its own pixels, so the stretch goes straight there; other renderers get it
  // through a surface (their streaming textures keep a second copy).
  SDL_Texture* StretchedCopy(SDL_Surface* from, SDL_Rect src, int w, int h) {
    SDL_Rect dst{0, 0, w, h};
    if (software) {
      SDL_Texture* texture =
          SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
      SDL_Surface* to = nullptr;
      if (texture && SDL_LockTextureToSurface(texture, nullptr, &to) == 0) {
        const bool stretched = SDL_SoftStretchLinear(from, &src, to, &dst) == 0;
        SDL_UnlockTexture(texture);
        if (stretched) return texture;
      }
      if (texture) SDL_DestroyTexture(texture);
      return nullptr;
    }
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture = nullptr;
    if (to && SDL_SoftStretchLinear(from, &src, to, &dst) == 0)
      texture = SDL_CreateTextureFromSurface(renderer, to);
    if (to) SDL_FreeSurface(to);
    return texture;
  }

  void DropUnusedScaled() {
    for (auto it = scaled.begin(); it != scaled.end();) {
      if (frame - it->second.lastUsed > 60) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        cachedBytes -= it->second.bytes;
        it = scaled.erase(it);
      } else {
        ++it;
      }
    }
  }

  SDL_Texture* Upload(const std::shared_ptr<Texture>& t) {
    if (!t || t->Width() == 0 || t->Height() == 0) return nullptr;
    CachedTexture& c = cache[t->Id()];
    c.lastUsed = frame;
    c.source = t;
    if (c.texture && c.version == t->Version()) return c.texture;
    if (c.texture && (c.version != t->Version())) {
      int w = 0, h = 0;
      SDL_QueryTexture(c.texture, nullptr, nullptr, &w, &h);
      if (w != t->Width() || h != t->Height()) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
        cachedBytes -= c.bytes;
      }
    }
    if (!c.texture) {
      MakeRoom(Bytes(t->Width(), t->Height()));
      c.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    t->Width(), t->Height());
      if (!c.texture) {
        if (!warned) Log::Warning("[SceneRenderer] texture upload failed: {}", SDL_GetError());
        warned = true;
        return nullptr;
      }
      SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
      c.bytes = Bytes(t->Width(), t->Height());
      cachedBytes += c.bytes;
    }
    SDL_UpdateTexture(c.texture, nullptr, t->Pixels().data(), t->Width() * 4);
    t->ReleasePixels();
    c.version = t->Version();
    return c.texture;
  }

  bool Opaque(const std::shared_ptr<Texture>& t) {
    CachedTexture& c = cache[t->Id()];
    if (c.opaqueVersion != t->Version()) {
      c.opaque = AllOpaque(*t);
      c.opaqueVersion = t->Version();
      c.source = t;
      decoded.push_back(t);
    }
    return c.opaque;
  }

  void DropDeadTextures() {
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.source.expired()) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        cachedBytes -= it->second.bytes;
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Pictures decoded from files keep only the renderer's copies.
  void ReleaseDecodedPixels() {
    for (const auto& t : decoded) t->ReleasePixels();
    decoded.clear();
  }

  // Drops the longest unused uploads and scaled copies until `more` bytes fit the budget.
  void MakeRoom(size_t more) {
    if (cachedBytes + more <= kCacheBudget) return;
    struct Unused {
      int64_t lastUsed;
      CachedTexture* picture;
      decltype(scaled)::iterator scaledCopy;
    };
    std::vector<Unused> unused;
    for (auto& [id, c] : cache)
      if (c.lastUsed < frame && c.texture) unused.push_back({c.lastUsed, &c, scaled.end()});
    for (auto it = scaled.begin(); it != scaled.end(); ++it)
      if (it->second.lastUsed < frame && it->second.texture)
        unused.push_back({it->second.lastUsed, nullptr, it});
    std::sort(unused.begin(), unused.end(),
              [](const Unused& a, const Unused& b) { return a.lastUsed < b.lastUsed; });
    for (const Unused& u : unused) {
      if (cachedBytes + more <= kCacheBudget) break;
      if (u.picture) {
        SDL_DestroyTexture(u.picture->texture);
        u.picture->texture = nullptr;
        cachedBytes -= u.picture->bytes;
        u.picture->bytes = 0;
      } else {
        SDL_DestroyTexture(u.scaledCopy->second.texture);
        cachedBytes -= u.scaledCopy->second.bytes;
        scaled.erase(u.scaledCopy);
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
      DrawBatchVertices(b.texture);
    }
    list.Clear();
  }

  // Rectangles (the common case: sprites, images, text) go through the renderer's copy,
  // which the software renderer blits far faster than triangles; everything else is drawn
  // as triangles clipped to the visible area.
  // A batch's picture is uploaded when first drawn as it is (not only through a scaled copy).
  struct BatchPicture {
    const std::shared_ptr<Texture>& source;
    SDL_Texture* texture = nullptr;
    bool asked = false;
  };
  SDL_Texture* Uploaded(BatchPicture& p) {
    if (!p.asked) p.texture = Upload(p.source);
    p.asked = true;
    return p.texture;
  }

  void DrawBatchVertices(const std::shared_ptr<Texture>& source) {
    BatchPicture picture{source};
    clipped.clear();
    size_t i = 0;
    for (; i + 6 <= vertices.size(); i += 6) {
      if (DrawRectangle(picture, &vertices[i])) continue;
      ClipTriangle(&vertices[i], clip, clipped);
      ClipTriangle(&vertices[i + 3], clip, clipped);
    }
    for (; i + 3 <= vertices.size(); i += 3) ClipTriangle(&vertices[i], clip, clipped);
    if (clipped.empty()) return;
    SDL_Texture* tex = source ? Uploaded(picture) : nullptr;
    if (source && !tex) return;
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, tex, clipped.data(), static_cast<int>(clipped.size()), nullptr, 0);
    triangles += clipped.size() / 3;
  }

  // Six vertices laid out as a quad (0 1 2, 0 2 3) of one colour forming a rectangle whose
  // texture coordinates run along its sides: drawn with one copy. False: not such a quad.
  bool DrawRectangle(BatchPicture& picture, const SDL_Vertex* v) {
    const Texture* source = picture.source.get();
    auto same = [](const SDL_FPoint& a, const SDL_FPoint& b) {
      return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    };
    auto sameColor = [](const SDL_Color& a, const SDL_Color& b) {
      return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (!same(v[0].position, v[3].position) || !same(v[2].position, v[4].position)) return false;
    for (int k = 1; k < 6; ++k)
      if (!sameColor(v[0].color, v[k].color)) return false;
    const SDL_Vertex &c0 = v[0], &c1 = v[1], &c2 = v[2], &c3 = v[5];
    const float e1x = c1.position.x - c0.position.x, e1y = c1.position.y - c0.position.y;
    const float e2x = c3.position.x - c0.position.x, e2y = c3.position.y - c0.position.y;
    const float w = std::sqrt(e1x * e1x + e1y * e1y), h = std::sqrt(e2x * e2x + e2y * e2y);
    if (w < 1e-3f || h < 1e-3f) return true;                             // nothing to draw
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3f * w * h) return false;  // sheared
    if (!same({c0.position.x + e1x + e2x, c0.position.y + e1y + e2y}, c2.position)) return false;
    // Texture coordinates: u along the first side, v along the second.
    if (std::fabs(c1.tex_coord.y - c0.tex_coord.y) > 1e-5f ||
        std::fabs(c3.tex_coord.x - c0.tex_coord.x) > 1e-5f)
      return false;
    double angle = std::atan2(e1y, e1x) * 180.0 / 3.14159265358979;
    // The rectangle's own "down" (SDL y) is against the second side; the other way round the
    // picture is mirrored.
    const float perpX = -e1y / w, perpY = e1x / w;
    const bool mirrored = (perpX * -e2x + perpY * -e2y) < 0;
    float u0 = c0.tex_coord.x, u1 = c1.tex_coord.x, vTop = c3.tex_coord.y, vBottom = c0.tex_coord.y;
    int flip = SDL_FLIP_NONE;
    if (u0 > u1) {
      std::swap(u0, u1);
      flip |= SDL_FLIP_HORIZONTAL;
    }
    if (vTop > vBottom) {
      std::swap(vTop, vBottom);
      flip ^= SDL_FLIP_VERTICAL;
    }
    if (mirrored) flip ^= SDL_FLIP_VERTICAL;
    const float cx = (c0.position.x + c2.position.x) / 2, cy = (c0.position.y + c2.position.y) / 2;
    const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    // Fully outside the visible area: nothing to do.
    const float reach = (w + h) / 2;
    if (cx + reach <= clip.x0 || cx - reach >= clip.x1 || cy + reach <= clip.y0 ||
        cy - reach >= clip.y1)
      return true;
    // Turned pictures: the triangle path is cheaper in software than a rotated copy.
    if (std::fabs(angle) >= 1e-3) return false;
    SetClip();
    if (!source) {
      if (std::fabs(angle) > 1e-3) return false;
      // At full alpha blending gives the colour itself: filled without it, as a plain copy.
      SDL_SetRenderDrawBlendMode(renderer,
                                 c0.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer, c0.color.r, c0.color.g, c0.color.b, c0.color.a);
      // A fill reaching an edge of the screen but for a rounding error is drawn to it: SDL
      // cuts the rest off, and a fill over the whole screen would leave its last column bare.
      auto edge = [](float at, int limit) {
        if (std::fabs(at) < kEdgeSnap) return 0.0f;
        return std::fabs(at - static_cast<float>(limit)) < kEdgeSnap ? static_cast<float>(limit)
                                                                     : at;
      };
      const float x0 = edge(dst.x, width), y0 = edge(dst.y, height),
                  x1 = edge(dst.x + dst.w, width), y1 = edge(dst.y + dst.h, height);
      const SDL_FRect area{x0, y0, x1 - x0, y1 - y0};
      SDL_RenderFillRectF(renderer, &area);
      ++triangles;
      return true;
    }
    const float tw = static_cast<float>(source->Width()), th = static_cast<float>(source->Height());
    const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)),
                       static_cast<int>(std::lround(vTop * th)),
                       std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                       std::max(1, static_cast<int>(std::lround((vBottom - vTop) * th)))};
    // An opaque picture drawn unrotated at full alpha needs no blending: a plain copy.
    const bool opaque = c0.color.a == 255 && std::fabs(angle) < 1e-3 && Opaque(picture.source);
    const int iw = static_cast<int>(std::lround(w)), ih = static_cast<int>(std::lround(h));
    if (std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE && (iw != src.w || ih != src.h)) {
      if (SDL_Texture* pre = Scaled(picture.source, src, iw, ih)) {
        SDL_SetTextureColorMod(pre, c0.color.r, c0.color.g, c0.color.b);
        SDL_SetTextureAlphaMod(pre, c0.color.a);
        SDL_SetTextureBlendMode(pre, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_FRect at{std::round(dst.x), std::round(dst.y), static_cast<float>(iw),
                           static_cast<float>(ih)};
        SDL_RenderCopyF(renderer, pre, nullptr, &at);
        ++triangles;
        return true;
      }
    }
    SDL_Texture* tex = Uploaded(picture);
    if (!tex) return true;  // no upload: the batch is skipped
    SDL_SetTextureColorMod(tex, c0.color.r, c0.color.g, c0.color.b);
    SDL_SetTextureAlphaMod(tex, c0.color.a);
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(renderer, tex, &src, &dst);
    else
      SDL_RenderCopyExF(renderer, tex, &src, &dst, angle, nullptr,
                        static_cast<SDL_RendererFlip>(flip));
    ++triangles;
    return true;
  }

  // The copy path clips with the renderer's clip rectangle (the triangles clip themselves).
  void SetClip() {
    const SDL_Rect r{static_cast<int>(std::floor(clip.x0)), static_cast<int>(std::floor(clip.y0)),
                     static_cast<int>(std::ceil(clip.x1) - std::floor(clip.x0)),
                     static_cast<int>(std::ceil(clip.y1) - std::floor(clip.y0))};
    const bool whole = r.x <= 0 && r.y <= 0 && r.x + r.w >= width && r.y + r.h >= height;
    SDL_RenderSetClipRect(renderer, whole ? nullptr : &r);
  }

  // The screen rectangle the masks above a graphic leave visible (none: unclipped).
  template <typename Project>
  bool MaskClip(const Graphic& g, const Project& project, ClipRect& area) {
    bool any = false;
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    for (const SceneObject* o = g.Object().Parent(); o; o = o->Parent()) {
      if (!o->GetComponent<RectMask>()) continue;
      auto* rt = o->GetComponent<RectTransform>();
      if (!rt) continue;
      std::array<Vec3, 4> corners;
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
    area = {std::max(area.x0, x0), std::max(area.y0, static_cast<float>(height) - y1),
            std::min(area.x1, x1), std::min(area.y1, static_cast<float>(height) - y0)};
    return true;
  }

  // The pass's part of the screen in SDL pixels: its camera's viewport, or all of it.
  [[nodiscard]] SDL_Rect PassView(const CameraPass& pass) const {
    if (!pass.camera) return {0, 0, width, height};
    const Camera& cam = *pass.camera;
    return {static_cast<int>(cam.viewportX * static_cast<float>(width) + 0.5f),
            height - static_cast<int>(
                         (cam.viewportY + cam.viewportHeight) * static_cast<float>(height) + 0.5f),
            cam.PixelWidth(), cam.PixelHeight()};
  }

  // A plain colour at full alpha (an image without a picture, unmasked) whose rectangle, not
  // turned, reaches every edge of the screen.
  [[nodiscard]] bool PaintsWholeScreen(const Graphic& g, const PassProjection& project) const {
    const auto* image = dynamic_cast<const Image*>(&g);
    if (!image || image->sprite || image->type != ImageType::Simple || !g.IsActiveAndEnabled())
      return false;
    if (Byte(g.DrawColor().a) != 255) return false;
    for (const SceneObject* o = g.Object().Parent(); o; o = o->Parent())
      if (o->GetComponent<RectMask>()) return false;
    std::array<Vec3, 4> world;
    image->GetRectTransform().GetWorldCorners(world);
    Vec2 s[4];
    for (int k = 0; k < 4; ++k) s[k] = project(world[k]);
    auto same = [](float a, float b) { return std::fabs(a - b) < kEdgeSnap; };
    // The corners go round the rectangle: its sides lie along the screen's axes either way.
    const bool upright = same(s[0].x, s[1].x) && same(s[2].x, s[3].x) && same(s[1].y, s[2].y) &&
                         same(s[3].y, s[0].y);
    const bool sideways = same(s[0].y, s[1].y) && same(s[2].y, s[3].y) && same(s[1].x, s[2].x) &&
                          same(s[3].x, s[0].x);
    if (!upright && !sideways) return false;
    const auto [x0, x1] = std::minmax({s[0].x, s[1].x, s[2].x, s[3].x});
    const auto [y0, y1] = std::minmax({s[0].y, s[1].y, s[2].y, s[3].y});
    return x0 <= kEdgeSnap && y0 <= kEdgeSnap && x1 >= static_cast<float>(width) - kEdgeSnap &&
           y1 >= static_cast<float>(height) - kEdgeSnap;
  }

  [[nodiscard]] DrawStart FirstVisible() const {
    const std::vector<CameraPass>& passes = order.Passes();
    for (size_t p = passes.size(); p-- > 0;) {
      const CameraPass& pass = passes[p];
      const SDL_Rect view = PassView(pass);
      if (view.x > 0 || view.y > 0 || view.x + view.w < width || view.y + view.h < height)
        continue;  // nothing in it reaches the whole screen
      const PassProjection project{pass.camera};
      for (size_t i = pass.items.size(); i-- > 0;) {
        const CanvasBatch* batch = pass.items[i].batch;
        if (!batch) continue;
        for (size_t g = batch->graphics.size(); g-- > 0;)
          if (PaintsWholeScreen(*batch->graphics[g], project)) return {p, i, g, true};
      }
    }
    return {};
  }

  // The pass's clear: its camera's colour over its view (a camera that does not clear keeps
  // the frame's black).
  void Clear(const CameraPass& pass, const SDL_Rect& view) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    if (pass.camera && pass.camera->clearColor) {
      const Color c = pass.camera->backgroundColor;
      SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), 255);
    } else {
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    }
    SDL_RenderFillRect(renderer, &view);
  }

  // A target picture of the screen's size for the still layers; false when there is none.
  bool MakeStill(int w, int h) {
    if (still.texture && (still.w != w || still.h != h)) {
      SDL_DestroyTexture(still.texture);
      still.texture = nullptr;
    }
    if (!still.texture) {
      // The screen's own format, so showing the picture is a plain copy.
      SDL_Window* window = SDL_RenderGetWindow(renderer);
      const Uint32 fallback = SDL_PIXELFORMAT_ARGB8888;
      const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : fallback;
      still.texture =
          SDL_CreateTexture(renderer, format != SDL_PIXELFORMAT_UNKNOWN ? format : fallback,
                            SDL_TEXTUREACCESS_TARGET, w, h);
      still.w = w;
      still.h = h;
    }
    return still.texture != nullptr;
  }

  // What a drawn item will put on the screen, as a hash of its batches.
  static uint64_t Print(const DrawList& drawn) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
      const auto* p = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    for (const DrawBatch& b : drawn.Batches()) {
      const uint64_t id = b.texture ? b.texture->Id() : 0;
      const uint32_t version = b.texture ? b.texture->Version() : 0;
      mix(&id, sizeof id);
      mix(&version, sizeof version);
      for (const DrawVertex& v : b.vertices) {
        const float f[] = {v.position.x, v.position.y, v.position.z, v.color.r, v.color.g,
                           v.color.b,    v.color.a,    v.uv.x,       v.uv.y};
        mix(f, sizeof f);
      }
    }
    return h;
  }

  // Draws (without showing) the renderer items that open the pass, each into its own list.
  void DrawLeading(const CameraPass& pass, size_t firstItem) {
    size_t n = 0;
    for (size_t i = firstItem; i < pass.items.size() && pass.items[i].renderer; ++i, ++n) {
      if (leading.size() <= n) leading.emplace_back();
      leading[n].Clear();
      pass.items[i].renderer->Draw(leading[n]);
    }
    leadingPrint.resize(n);
    for (size_t i = 0; i < n; ++i) leadingPrint[i] = Print(leading[i]);
    unchangedFor.resize(n, 0);
    lastPrint.resize(n, 0);
    for (size_t i = 0; i < n; ++i) {
      unchangedFor[i] = leadingPrint[i] == lastPrint[i] ? unchangedFor[i] + 1 : 0;
      lastPrint[i] = leadingPrint[i];
    }
  }

  template <typename Project>
  void FlushLeading(size_t from, size_t to, const Project& project) {
    for (size_t i = from; i < to; ++i) {
      std::swap(list, leading[i]);
      Flush(project);
      std::swap(list, leading[i]);
    }
  }

  // Whether the still picture holds what the leading items drew this frame.
  [[nodiscard]] bool StillValid() const {
    if (!still.valid || still.w != width || still.h != height) return false;
    if (still.items.size() > leadingPrint.size()) return false;
    return std::equal(still.items.begin(), still.items.end(), leadingPrint.begin());
  }

  // The number of leading items that have drawn the same for long enough.
  [[nodiscard]] size_t StillCount() const {
    size_t n = 0;
    while (n < unchangedFor.size() && unchangedFor[n] >= kStillFrames) ++n;
    return n;
  }

  // The pass's items from `firstItem` on, and that item's graphics from `firstGraphic` on.
  void DrawItems(const CameraPass& pass, const PassProjection& project, size_t firstItem,
                 size_t firstGraphic) {
    for (size_t i = firstItem; i < pass.items.size(); ++i) {
      const FrameItem& item = pass.items[i];
      if (item.renderer) {
        item.renderer->Draw(list);
        Flush(project);
        continue;
      }
      const ClipRect full = clip;
      const std::vector<Graphic*>& graphics = item.batch->graphics;
      for (size_t k = i == firstItem ? firstGraphic : 0; k < graphics.size(); ++k) {
        const Graphic* g = graphics[k];
        if (!g->IsActiveAndEnabled()) continue;
        ClipRect area = full;
        MaskClip(*g, project, area);
        if (area.x1 <= area.x0 || area.y1 <= area.y0) continue;
        clip = area;
        g->Populate(list);
        Flush(project);
      }
      clip = full;
    }
  }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
SceneRenderer::~SceneRenderer() = default;

size_t SceneRenderer::LastTriangleCount() const {
  return impl_->triangles;
}

void SceneRenderer::Draw(const Scene& scene, const SortingLayers* layers, int width, int height) {
  Impl& im = *impl_;
  im.triangles = 0;
  im.width = width;
  im.height = height;
  im.order.Build(scene, layers, width, height);
  const std::vector<CameraPass>& passes = im.order.Passes();
  const DrawStart start = im.FirstVisible();
  // A first pass over the whole screen that may keep still layers paints all of it itself.
  auto whole = [&im, width, height](const CameraPass& pass) {
    const SDL_Rect view = im.PassView(pass);
    return view.x <= 0 && view.y <= 0 && view.x + view.w >= width && view.y + view.h >= height;
  };
  const bool keepStill = start.pass < passes.size() && im.software && !start.covered &&
                         passes[start.pass].camera && whole(passes[start.pass]);
  if (!keepStill) {
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 255);
    SDL_RenderClear(im.renderer);
  }
  for (size_t p = start.pass; p < passes.size(); ++p) {
    const CameraPass& pass = passes[p];
    const bool first = p == start.pass;
    const SDL_Rect view = im.PassView(pass);
    im.clip = {static_cast<float>(view.x), static_cast<float>(view.y),
               static_cast<float>(view.x + view.w), static_cast<float>(view.y + view.h)};
    const PassProjection project{pass.camera};
    size_t firstItem = first ? start.item : 0;
    size_t firstGraphic = first ? start.graphic : 0;
    if (first && keepStill) {
      im.DrawLeading(pass, firstItem);
      const size_t leading = im.leadingPrint.size();
      size_t done = 0;
      if (im.StillValid()) {
        done = im.still.items.size();
      } else if (const size_t count = im.StillCount(); count > 0 && im.MakeStill(width, height)) {
        SDL_SetRenderTarget(im.renderer, im.still.texture);
        im.Clear(pass, view);
        im.FlushLeading(0, count, project);
        SDL_RenderSetClipRect(im.renderer, nullptr);
        SDL_SetRenderTarget(im.renderer, nullptr);
        im.still.items.assign(im.leadingPrint.begin(), im.leadingPrint.begin() + count);
        im.still.valid = true;
        done = count;
      } else {
        im.still.valid = false;
      }
      if (done > 0) {
        SDL_SetTextureBlendMode(im.still.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(im.renderer, im.still.texture, nullptr, nullptr);
        ++im.triangles;
      } else {
        im.Clear(pass, view);
      }
      im.FlushLeading(done, leading, project);
      firstItem += leading;
      firstGraphic = 0;
    } else if (pass.camera && pass.camera->clearColor && !(first && start.covered)) {
      im.Clear(pass, view);
    }
    im.DrawItems(pass, project, firstItem, firstGraphic);
  }
  SDL_RenderSetClipRect(im.renderer, nullptr);
  im.ReleaseDecodedPixels();
  im.DropDeadTextures();
  im.DropUnusedScaled();
  ++im.frame;
}

}  // namespace engine
