#include "engine/render/scene_renderer.h"

#include <SDL.h>
#include <array>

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
  return static_cast<Uint8>(std::floor(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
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

// One picture's triangles of a recorded unit: a range of the frame's vertices.
struct FrameBatch {
  std::shared_ptr<Texture> texture;  // null: plain colour
  size_t first = 0, count = 0;
};

// One unit of a recorded frame: a pass's clear, or what one renderer or graphic drew.
struct Drawn {
  const void* source = nullptr;  // the renderer or graphic; null for a clear
  size_t pass = 0;               // a renderer draws once in each camera's pass
  bool clear = false;
  SDL_Rect view{};  // a clear's rectangle and colour
  SDL_Color clearColor{};
  ClipRect clip{};                        // where it may draw
  size_t firstBatch = 0, batchCount = 0;  // in the frame's batches
  ClipRect bounds{};                      // the pixels it may touch (none when x1 <= x0)
  uint64_t print = 0;                     // what it puts on the screen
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
  std::vector<SDL_Vertex> clipped;
  size_t triangles = 0;
  int width = 0;
  int height = 0;
  ClipRect clip{};
  bool warned = false;
  bool software = false;

  bool keepStillLayers = true;

  // A frame is first recorded, then drawn: each pass's clear and what each renderer or graphic
  // drew, in SDL pixels, in drawing order.
  std::vector<Drawn> drawn;
  std::vector<FrameBatch> frameBatches;
  std::vector<SDL_Vertex> frameVertices;

  // The still layers (backdrop, speakers, the bar's frame and icons, labels: whatever has not
  // changed for a while and lies under nothing that moves): drawn once, over the first pass's
  // clear, into a picture of the whole screen that later frames copy instead. A unit that
  // stands still is taken in where everything drawn before it and left out of the picture
  // (the figures, a dragged icon) keeps off its pixels, so drawing it first changes nothing.
  // Units are told apart by what they draw (pictures, versions, corners, colours, clip), so
  // the picture is made again as soon as one of them changes, appears or goes, or something
  // moving comes over it. Software renderer only, where each layer costs a full blend.
  static constexpr int kStillFrames = 30;  // unchanged this long: may be taken into the picture
  struct StillLayers {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::vector<uint64_t> prints;  // its ground's and each unit's it holds, in order
    bool valid = false;
    bool shown = false;             // the last frame showed it, with `drawnLive` over it
    const void* shownOn = nullptr;  // the window surface it was shown on (none offscreen)
  } still;
  std::vector<SDL_Rect> drawnLive;  // where the frame drew over the still picture
  struct Track {
    uint64_t print = 0;
    int64_t seen = -1;  // the frame it was last drawn in
    int frames = 0;     // frames in a row it drew the same
  };
  struct TrackKey {
    const void* source;
    size_t pass;
    bool operator==(const TrackKey&) const = default;
  };
  struct TrackKeyHash {
    size_t operator()(const TrackKey& k) const {
      return std::hash<const void*>()(k.source) ^ (k.pass * 0x9e3779b97f4a7c15ull);
    }
  };
  std::unordered_map<TrackKey, Track, TrackKeyHash> tracks;  // by renderer or graphic
  std::vector<size_t> chosen;                                // this frame's units in the picture
  std::vector<ClipRect> blockers;                            // areas of the units drawn live so far
  std::vector<uint64_t> heldPrints;
  size_t kept = 0;  // units the last frame took from the picture
  size_t recordingPass = 0;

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
      int w = 0;
      int h = 0;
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

  // What the list holds, projected to SDL pixels (origin top left), as the frame's next drawn
  // unit, with the area it may touch; the list is emptied.
  template <typename Project>
  void Record(const void* source, const Project& project) {
    Drawn d;
    d.source = source;
    d.pass = recordingPass;
    const size_t firstVertex = frameVertices.size();
    d.clip = clip;
    d.firstBatch = frameBatches.size();
    ClipRect reach{1e9f, 1e9f, -1e9f, -1e9f};
    for (const DrawBatch& b : list.Batches()) {
      // Wholly transparent (a faded-out graphic): blending it changes no pixel.
      const bool seen = std::any_of(b.vertices.begin(), b.vertices.end(),
                                    [](const DrawVertex& v) { return Byte(v.color.a) > 0; });
      if (!seen) continue;
      frameBatches.push_back({b.texture, frameVertices.size(), b.vertices.size()});
      for (const DrawVertex& v : b.vertices) {
        const Vec2 s = project(v.position);
        const SDL_FPoint at{s.x, static_cast<float>(height) - s.y};
        frameVertices.push_back(
            {at,
             {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
             {v.uv.x, v.uv.y}});
        reach = {std::min(reach.x0, at.x), std::min(reach.y0, at.y), std::max(reach.x1, at.x),
                 std::max(reach.y1, at.y)};
      }
    }
    d.batchCount = frameBatches.size() - d.firstBatch;
    // Whole pixels, a pixel beyond the corners (copies round their rectangles), inside the
    // clip as the renderer rounds it.
    d.bounds = {std::floor(std::max(reach.x0 - 1, std::floor(clip.x0))),
                std::floor(std::max(reach.y0 - 1, std::floor(clip.y0))),
                std::ceil(std::min(reach.x1 + 1, std::ceil(clip.x1))),
                std::ceil(std::min(reach.y1 + 1, std::ceil(clip.y1)))};
    list.Clear();
    if (d.bounds.x1 <= d.bounds.x0 || d.bounds.y1 <= d.bounds.y0) {
      // All of it outside the visible area: nothing to draw.
      frameBatches.resize(d.firstBatch);
      frameVertices.resize(firstVertex);
      return;
    }
    d.print = Print(d);
    drawn.push_back(std::move(d));
  }

  // The pass's clear as the frame's next unit: its camera's colour over its view (a camera
  // that does not clear keeps the frame's black).
  void RecordClear(const CameraPass& pass, const SDL_Rect& view) {
    Drawn d;
    d.clear = true;
    d.view = view;
    const Color c =
        pass.camera && pass.camera->clearColor ? pass.camera->backgroundColor : Color::Black();
    d.clearColor = {Byte(c.r), Byte(c.g), Byte(c.b), 255};
    d.clip = {static_cast<float>(view.x), static_cast<float>(view.y),
              static_cast<float>(view.x + view.w), static_cast<float>(view.y + view.h)};
    d.bounds = d.clip;
    d.print = Print(d);
    drawn.push_back(d);
  }

  // What a unit puts on the screen, as a hash of everything its pixels depend on.
  [[nodiscard]] uint64_t Print(const Drawn& d) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
      const auto* p = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    if (d.clear) {
      mix(&d.view, sizeof d.view);
      mix(&d.clearColor, sizeof d.clearColor);
      return h;
    }
    mix(&d.clip, sizeof d.clip);
    for (size_t b = d.firstBatch; b < d.firstBatch + d.batchCount; ++b) {
      const FrameBatch& batch = frameBatches[b];
      const uint64_t id = batch.texture ? batch.texture->Id() : 0;
      const uint32_t version = batch.texture ? batch.texture->Version() : 0;
      mix(&id, sizeof id);
      mix(&version, sizeof version);
      mix(&frameVertices[batch.first], batch.count * sizeof(SDL_Vertex));
    }
    return h;
  }

  // Draws one recorded unit.
  void Play(const Drawn& d) {
    if (d.clear) {
      SDL_RenderSetClipRect(renderer, nullptr);  // not the last graphic's mask
      SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer, d.clearColor.r, d.clearColor.g, d.clearColor.b, 255);
      SDL_RenderFillRect(renderer, &d.view);
      return;
    }
    clip = d.clip;
    for (size_t b = d.firstBatch; b < d.firstBatch + d.batchCount; ++b) {
      const FrameBatch& batch = frameBatches[b];
      DrawBatchVertices(batch.texture, &frameVertices[batch.first], batch.count);
    }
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

  void DrawBatchVertices(const std::shared_ptr<Texture>& source, const SDL_Vertex* v, size_t n) {
    BatchPicture picture{source};
    clipped.clear();
    size_t i = 0;
    for (; i + 6 <= n; i += 6) {
      if (DrawRectangle(picture, &v[i])) continue;
      ClipTriangle(&v[i], clip, clipped);
      ClipTriangle(&v[i + 3], clip, clipped);
    }
    for (; i + 3 <= n; i += 3) ClipTriangle(&v[i], clip, clipped);
    if (clipped.empty()) return;
    SDL_Texture* tex = source ? Uploaded(picture) : nullptr;
    if (source && !tex) return;
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, tex, clipped.data(), static_cast<int>(clipped.size()), nullptr, 0);
    triangles += clipped.size() / 3;
  }

  // A quad's six vertices read as a rectangle: where it lies, how it is turned and mirrored,
  // and the part of its picture it shows.
  struct Rectangle {
    SDL_Color color{};
    SDL_FRect dst{};   // unturned, around its centre
    double angle = 0;  // degrees
    int flip = SDL_FLIP_NONE;
    float u0 = 0, u1 = 0, vTop = 0, vBottom = 0;
    bool empty = false;  // too thin to draw anything
  };

  // Six vertices laid out as a quad (0 1 2, 0 2 3) of one colour forming a rectangle whose
  // texture coordinates run along its sides. False: not such a quad.
  static bool ReadRectangle(const SDL_Vertex* v, Rectangle& r) {
    auto same = [](const SDL_FPoint& a, const SDL_FPoint& b) {
      return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    };
    auto sameColor = [](const SDL_Color& a, const SDL_Color& b) {
      return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    if (!same(v[0].position, v[3].position) || !same(v[2].position, v[4].position)) return false;
    for (int k = 1; k < 6; ++k)
      if (!sameColor(v[0].color, v[k].color)) return false;
    const SDL_Vertex& c0 = v[0];
    const SDL_Vertex& c1 = v[1];
    const SDL_Vertex& c2 = v[2];
    const SDL_Vertex& c3 = v[5];
    const float e1x = c1.position.x - c0.position.x;
    const float e1y = c1.position.y - c0.position.y;
    const float e2x = c3.position.x - c0.position.x;
    const float e2y = c3.position.y - c0.position.y;
    const float w = std::sqrt(e1x * e1x + e1y * e1y);
    const float h = std::sqrt(e2x * e2x + e2y * e2y);
    r.color = c0.color;
    if (w < 1e-3f || h < 1e-3f) {
      r.empty = true;
      return true;
    }
    if (std::fabs(e1x * e2x + e1y * e2y) > 1e-3f * w * h) return false;  // sheared
    if (!same({c0.position.x + e1x + e2x, c0.position.y + e1y + e2y}, c2.position)) return false;
    // Texture coordinates: u along the first side, v along the second.
    if (std::fabs(c1.tex_coord.y - c0.tex_coord.y) > 1e-5f ||
        std::fabs(c3.tex_coord.x - c0.tex_coord.x) > 1e-5f)
      return false;
    r.angle = std::atan2(e1y, e1x) * 180.0 / 3.14159265358979;
    // The rectangle's own "down" (SDL y) is against the second side; the other way round the
    // picture is mirrored.
    const float perpX = -e1y / w;
    const float perpY = e1x / w;
    const bool mirrored = (perpX * -e2x + perpY * -e2y) < 0;
    r.u0 = c0.tex_coord.x;
    r.u1 = c1.tex_coord.x;
    r.vTop = c3.tex_coord.y;
    r.vBottom = c0.tex_coord.y;
    if (r.u0 > r.u1) {
      std::swap(r.u0, r.u1);
      r.flip |= SDL_FLIP_HORIZONTAL;
    }
    if (r.vTop > r.vBottom) {
      std::swap(r.vTop, r.vBottom);
      r.flip ^= SDL_FLIP_VERTICAL;
    }
    if (mirrored) r.flip ^= SDL_FLIP_VERTICAL;
    const float cx = (c0.position.x + c2.position.x) / 2;
    const float cy = (c0.position.y + c2.position.y) / 2;
    r.dst = {cx - w / 2, cy - h / 2, w, h};
    return true;
  }

  // A quad drawn with one copy or fill where it is a rectangle the copy path can draw as
  // well as triangles would. False: left to the triangles.
  bool DrawRectangle(BatchPicture& picture, const SDL_Vertex* v) {
    Rectangle r;
    if (!ReadRectangle(v, r)) return false;
    if (r.empty) return true;  // nothing to draw
    // Fully outside the visible area: nothing to do.
    const float cx = r.dst.x + r.dst.w / 2;
    const float cy = r.dst.y + r.dst.h / 2;
    const float reach = (r.dst.w + r.dst.h) / 2;
    if (cx + reach <= clip.x0 || cx - reach >= clip.x1 || cy + reach <= clip.y0 ||
        cy - reach >= clip.y1)
      return true;
    // Turned pictures: in software the triangle path costs no more than a smoothly rotated
    // copy, and shows none of the seams of an unsmoothed one.
    if (std::fabs(r.angle) >= 1e-3) return false;
    SetClip();
    if (!picture.source) {
      FillRectangle(r);
    } else {
      CopyRectangle(picture, r);
    }
    ++triangles;
    return true;
  }

  // An unturned plain colour.
  void FillRectangle(const Rectangle& r) {
    // At full alpha blending gives the colour itself: filled without it, as a plain copy.
    SDL_SetRenderDrawBlendMode(renderer,
                               r.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, r.color.r, r.color.g, r.color.b, r.color.a);
    // A fill reaching an edge of the screen but for a rounding error is drawn to it: SDL
    // cuts the rest off, and a fill over the whole screen would leave its last column bare.
    auto edge = [](float at, int limit) {
      if (std::fabs(at) < kEdgeSnap) return 0.0f;
      return std::fabs(at - static_cast<float>(limit)) < kEdgeSnap ? static_cast<float>(limit) : at;
    };
    const SDL_FRect& dst = r.dst;
    const float x0 = edge(dst.x, width);
    const float y0 = edge(dst.y, height);
    const float x1 = edge(dst.x + dst.w, width);
    const float y1 = edge(dst.y + dst.h, height);
    const SDL_FRect area{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderFillRectF(renderer, &area);
  }

  // An unturned picture: a plain blit of a copy scaled once to its size where it is drawn
  // at another size, else a copy of its part (mirrored when it is).
  void CopyRectangle(BatchPicture& picture, const Rectangle& r) {
    const Texture& source = *picture.source;
    const auto tw = static_cast<float>(source.Width());
    const auto th = static_cast<float>(source.Height());
    const SDL_Rect src{static_cast<int>(std::lround(r.u0 * tw)),
                       static_cast<int>(std::lround(r.vTop * th)),
                       std::max(1, static_cast<int>(std::lround((r.u1 - r.u0) * tw))),
                       std::max(1, static_cast<int>(std::lround((r.vBottom - r.vTop) * th)))};
    // An opaque picture drawn at full alpha needs no blending: a plain copy.
    const bool opaque = r.color.a == 255 && Opaque(picture.source);
    const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    const int iw = static_cast<int>(std::lround(r.dst.w));
    const int ih = static_cast<int>(std::lround(r.dst.h));
    if (r.flip == SDL_FLIP_NONE && (iw != src.w || ih != src.h)) {
      if (SDL_Texture* pre = Scaled(picture.source, src, iw, ih)) {
        Tint(pre, r.color, blend);
        const SDL_FRect at{std::round(r.dst.x), std::round(r.dst.y), static_cast<float>(iw),
                           static_cast<float>(ih)};
        SDL_RenderCopyF(renderer, pre, nullptr, &at);
        return;
      }
    }
    SDL_Texture* tex = Uploaded(picture);
    if (!tex) return;  // no upload: the batch is skipped
    Tint(tex, r.color, blend);
    if (r.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(renderer, tex, &src, &r.dst);
    else
      SDL_RenderCopyExF(renderer, tex, &src, &r.dst, 0, nullptr,
                        static_cast<SDL_RendererFlip>(r.flip));
  }

  static void Tint(SDL_Texture* texture, SDL_Color color, SDL_BlendMode blend) {
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_SetTextureBlendMode(texture, blend);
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
    float x0 = -1e9f;
    float y0 = -1e9f;
    float x1 = 1e9f;
    float y1 = 1e9f;
    for (const SceneObject* o = g.Object().Parent(); o; o = o->Parent()) {
      if (!o->GetComponent<RectMask>()) continue;
      auto* rt = o->GetComponent<RectTransform>();
      if (!rt) continue;
      std::array<Vec3, 4> corners;
      rt->GetWorldCorners(corners);
      float mx0 = 1e9f;
      float my0 = 1e9f;
      float mx1 = -1e9f;
      float my1 = -1e9f;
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
    return {static_cast<int>(std::floor(cam.viewportX * static_cast<float>(width) + 0.5f)),
            height - static_cast<int>(std::floor(
                         (cam.viewportY + cam.viewportHeight) * static_cast<float>(height) + 0.5f)),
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
    std::array<Vec2, 4> s;
    for (size_t k = 0; k < 4; ++k) s[k] = project(world[k]);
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

  [[nodiscard]] bool Whole(const SDL_Rect& view) const {
    return view.x <= 0 && view.y <= 0 && view.x + view.w >= width && view.y + view.h >= height;
  }

  [[nodiscard]] DrawStart FirstVisible() const {
    const std::vector<CameraPass>& passes = order.Passes();
    for (size_t p = passes.size(); p-- > 0;) {
      const CameraPass& pass = passes[p];
      if (!Whole(PassView(pass))) continue;  // nothing in it reaches the whole screen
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

  // A target picture of the screen's size for the still layers; false when there is none.
  bool MakeStill(int w, int h) {
    if (still.texture && (still.w != w || still.h != h)) {
      SDL_DestroyTexture(still.texture);
      still.texture = nullptr;
      still.valid = false;
    }
    if (!still.texture) {
      // The screen's own format, so showing the picture is a plain copy: a software renderer
      // of a window draws into the window's surface.
      SDL_Window* window = SDL_RenderGetWindow(renderer);
      const SDL_Surface* screen = window ? SDL_GetWindowSurface(window) : nullptr;
      const Uint32 fallback = SDL_PIXELFORMAT_ARGB8888;
      const Uint32 format = screen ? screen->format->format : fallback;
      still.texture =
          SDL_CreateTexture(renderer, format != SDL_PIXELFORMAT_UNKNOWN ? format : fallback,
                            SDL_TEXTUREACCESS_TARGET, w, h);
      still.w = w;
      still.h = h;
    }
    return still.texture != nullptr;
  }

  // The pass's items from `firstItem` on, and that item's graphics from `firstGraphic` on,
  // each recorded as a unit.
  void RecordItems(const CameraPass& pass, const PassProjection& project, size_t firstItem,
                   size_t firstGraphic) {
    for (size_t i = firstItem; i < pass.items.size(); ++i) {
      const FrameItem& item = pass.items[i];
      if (item.renderer) {
        item.renderer->Draw(list);
        Record(item.renderer, project);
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
        Record(g, project);
      }
      clip = full;
    }
  }

  // The whole frame from `start` on, as units: each pass's clear where it has one (the first
  // always when it keeps still layers: the picture's ground), then its items.
  void RecordFrame(const DrawStart& start, bool keepStill) {
    const std::vector<CameraPass>& passes = order.Passes();
    for (size_t p = start.pass; p < passes.size(); ++p) {
      const CameraPass& pass = passes[p];
      const bool first = p == start.pass;
      const SDL_Rect view = PassView(pass);
      recordingPass = p;
      clip = {static_cast<float>(view.x), static_cast<float>(view.y),
              static_cast<float>(view.x + view.w), static_cast<float>(view.y + view.h)};
      if ((first && keepStill) ||
          (pass.camera && pass.camera->clearColor && !(first && start.covered)))
        RecordClear(pass, view);
      RecordItems(pass, PassProjection{pass.camera}, first ? start.item : 0,
                  first ? start.graphic : 0);
    }
  }

  // How long each source has drawn the same unit, counted over this frame's units.
  void TrackStillness() {
    for (const Drawn& d : drawn) {
      if (!d.source) continue;
      Track& t = tracks[{d.source, d.pass}];
      t.frames = t.print == d.print && t.seen == frame - 1 ? t.frames + 1 : 0;
      t.print = d.print;
      t.seen = frame;
    }
    for (auto it = tracks.begin(); it != tracks.end();)
      it = it->second.seen == frame ? std::next(it) : tracks.erase(it);
  }

  // The units the still picture may hold this frame, after its ground (unit 0): each one
  // unchanged long enough over which nothing left out of the picture is drawn first, so that
  // drawing it early, under everything drawn live, changes no pixel.
  void ChooseStill() {
    chosen.clear();
    blockers.clear();
    auto overlaps = [](const ClipRect& a, const ClipRect& b) {
      return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    for (size_t i = 1; i < drawn.size(); ++i) {
      const Drawn& d = drawn[i];
      const auto t = d.source ? tracks.find({d.source, d.pass}) : tracks.end();
      const bool still = t != tracks.end() && t->second.frames >= kStillFrames;
      const bool under = std::none_of(blockers.begin(), blockers.end(),
                                      [&](const ClipRect& b) { return overlaps(d.bounds, b); });
      if (still && under) {
        chosen.push_back(i);
      } else if (d.bounds.x1 > d.bounds.x0 && d.bounds.y1 > d.bounds.y0) {
        blockers.push_back(d.bounds);
      }
    }
  }

  // Draws the recorded frame over a first pass that covers the screen: the still picture (made
  // again when what it should hold differs from what it holds), then every unit not in it.
  void PlayKeepingStill() {
    TrackStillness();
    ChooseStill();
    heldPrints.clear();
    heldPrints.push_back(drawn[0].print);
    for (size_t i : chosen) heldPrints.push_back(drawn[i].print);
    const bool holds =
        still.valid && still.w == width && still.h == height && still.prints == heldPrints;
    if (!holds) {
      still.valid = false;
      if (chosen.empty() || !MakeStill(width, height)) {
        still.shown = false;
        kept = 0;
        for (const Drawn& d : drawn) Play(d);
        return;
      }
      SDL_SetRenderTarget(renderer, still.texture);
      Play(drawn[0]);
      for (size_t i : chosen) Play(drawn[i]);
      SDL_RenderSetClipRect(renderer, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      still.prints = heldPrints;
      still.valid = true;
    }
    ShowStill(holds);
    kept = chosen.size();
    size_t next = 0;  // into `chosen`
    for (size_t i = 1; i < drawn.size(); ++i) {
      if (next < chosen.size() && chosen[next] == i) {
        ++next;
        continue;
      }
      Play(drawn[i]);
      const ClipRect& b = drawn[i].bounds;
      const int x0 = std::max(0, static_cast<int>(std::floor(b.x0)));
      const int y0 = std::max(0, static_cast<int>(std::floor(b.y0)));
      const int x1 = std::min(width, static_cast<int>(std::ceil(b.x1)));
      const int y1 = std::min(height, static_cast<int>(std::ceil(b.y1)));
      if (x1 > x0 && y1 > y0) drawnLive.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }

  // The still picture onto the screen. Where the screen showed this very picture last frame,
  // only the parts that frame drew live over it are put back: a software renderer draws into
  // a picture of its own or into the window's surface, which keep their pixels from frame to
  // frame (a window's surface is made anew, blank, only when the window's size changes).
  void ShowStill(bool heldLastFrame) {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetTextureBlendMode(still.texture, SDL_BLENDMODE_NONE);
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    const void* screen = window ? SDL_GetWindowSurface(window) : nullptr;
    if (heldLastFrame && still.shown && screen == still.shownOn) {
      for (const SDL_Rect& r : drawnLive) SDL_RenderCopy(renderer, still.texture, &r, &r);
      triangles += drawnLive.size();
    } else {
      SDL_RenderCopy(renderer, still.texture, nullptr, nullptr);
      ++triangles;
    }
    still.shownOn = screen;
    drawnLive.clear();
    still.shown = true;
  }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
SceneRenderer::~SceneRenderer() = default;

size_t SceneRenderer::LastTriangleCount() const {
  return impl_->triangles;
}

void SceneRenderer::SetKeepStillLayers(bool keep) {
  impl_->keepStillLayers = keep;
}

size_t SceneRenderer::LastKeptCount() const {
  return impl_->kept;
}

void SceneRenderer::Draw(const Scene& scene, const SortingLayers* layers, int width, int height) {
  Impl& im = *impl_;
  im.triangles = 0;
  im.kept = 0;
  im.width = width;
  im.height = height;
  im.order.Build(scene, layers, width, height);
  const std::vector<CameraPass>& passes = im.order.Passes();
  const DrawStart start = im.FirstVisible();
  // A first pass over the whole screen that may keep still layers paints all of it itself.
  // The picture is kept where the design screen is drawn pixel for pixel: copied onto a window
  // of another size it would be scaled once whole, not each layer on its own.
  int outW = 0;
  int outH = 0;
  SDL_GetRendererOutputSize(im.renderer, &outW, &outH);
  const bool keepStill = im.keepStillLayers && im.software && outW == width && outH == height &&
                         start.pass < passes.size() && !start.covered &&
                         passes[start.pass].camera && im.Whole(im.PassView(passes[start.pass]));
  im.RecordFrame(start, keepStill);
  if (keepStill) {
    im.PlayKeepingStill();
  } else {
    im.still.shown = false;
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 255);
    SDL_RenderClear(im.renderer);
    for (const Drawn& d : im.drawn) im.Play(d);
  }
  SDL_RenderSetClipRect(im.renderer, nullptr);
  im.drawn.clear();
  im.frameBatches.clear();  // the frame's hold on its pictures
  im.frameVertices.clear();
  im.ReleaseDecodedPixels();
  im.DropDeadTextures();
  im.DropUnusedScaled();
  ++im.frame;
}

}  // namespace engine
