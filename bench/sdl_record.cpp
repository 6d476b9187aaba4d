/*
 * Stands in front of SDL's drawing functions by defining them under the same names in the
 * executable. Each wrapper describes its call in a Call, hands it to Remember, which keeps it only
 * between Start and Stop, and then forwards to the real function found through dlsym. Replay walks
 * the kept list and calls those real functions directly. The list and the recording flag are
 * shared by the whole process and have no lock, so recording, drawing and replaying belong on one
 * thread.
 */
#include "sdl_record.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace bench {
namespace {

// One value for each wrapped function. A new one needs a wrapper, an entry in RealCalls and a case
// in Replay.
enum class Kind {
  DrawBlend,
  DrawColor,
  Clear,
  FillRect,
  FillRectF,
  CopyF,
  CopyExF,
  Geometry,
  ClipRect,
  ColorMod,
  AlphaMod,
  TextureBlend,
  Present,
};

// One flat record for all kinds; kind decides which fields mean anything, and the rest keep their
// defaults. Rectangles and vertices are copied, since the caller's may be gone by the time of
// replay, but renderer and texture are borrowed pointers that must still be alive then.
struct Call {
  Kind kind = Kind::Clear;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  // These tell a null pointer from a real rectangle. hasSrc guards src for copies and rect for
  // FillRect and ClipRect; hasDst guards dst, for FillRectF too.
  bool hasSrc = false, hasDst = false;
  SDL_Rect src{}, rect{};
  SDL_FRect dst{};
  double angle = 0;
  int flip = 0;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  std::vector<SDL_Vertex> vertices;
};

bool g_recording = false;
std::vector<Call>& Recorded() {
  static std::vector<Call> calls;
  return calls;
}

// RTLD_NEXT starts the search after this executable, so it finds SDL's own function; an ordinary
// lookup would find the wrapper here, which would then call itself without end.
template <typename F>
F Real(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  F f = nullptr;
  // Copies the bits because C++ does not guarantee a cast from void* to a function pointer.
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

// The wrappers build their Call even when nothing is being recorded; it is simply dropped here.
void Remember(Call call) {
  if (g_recording) Recorded().push_back(std::move(call));
}

using DrawBlendFn = int (*)(SDL_Renderer*, SDL_BlendMode);
using DrawColorFn = int (*)(SDL_Renderer*, Uint8, Uint8, Uint8, Uint8);
using ClearFn = int (*)(SDL_Renderer*);
using FillRectFn = int (*)(SDL_Renderer*, const SDL_Rect*);
using FillRectFFn = int (*)(SDL_Renderer*, const SDL_FRect*);
using CopyFFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*);
using CopyExFFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                          const SDL_FPoint*, SDL_RendererFlip);
using GeometryFn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
using ClipRectFn = int (*)(SDL_Renderer*, const SDL_Rect*);
using ColorModFn = int (*)(SDL_Texture*, Uint8, Uint8, Uint8);
using AlphaModFn = int (*)(SDL_Texture*, Uint8);
using TextureBlendFn = int (*)(SDL_Texture*, SDL_BlendMode);
using PresentFn = void (*)(SDL_Renderer*);

struct RealCalls {
  DrawBlendFn drawBlend = Real<DrawBlendFn>("SDL_SetRenderDrawBlendMode");
  DrawColorFn drawColor = Real<DrawColorFn>("SDL_SetRenderDrawColor");
  ClearFn clear = Real<ClearFn>("SDL_RenderClear");
  FillRectFn fillRect = Real<FillRectFn>("SDL_RenderFillRect");
  FillRectFFn fillRectF = Real<FillRectFFn>("SDL_RenderFillRectF");
  CopyFFn copyF = Real<CopyFFn>("SDL_RenderCopyF");
  CopyExFFn copyExF = Real<CopyExFFn>("SDL_RenderCopyExF");
  GeometryFn geometry = Real<GeometryFn>("SDL_RenderGeometry");
  ClipRectFn clipRect = Real<ClipRectFn>("SDL_RenderSetClipRect");
  ColorModFn colorMod = Real<ColorModFn>("SDL_SetTextureColorMod");
  AlphaModFn alphaMod = Real<AlphaModFn>("SDL_SetTextureAlphaMod");
  TextureBlendFn textureBlend = Real<TextureBlendFn>("SDL_SetTextureBlendMode");
  PresentFn present = Real<PresentFn>("SDL_RenderPresent");
};

// The lookups run once, on the first wrapped call or replay, and later calls reuse the pointers.
const RealCalls& Sdl() {
  static const RealCalls calls;
  return calls;
}

}  // namespace

// A texture copy as recorded: which picture, from where to where.
Call CopyCall(Kind kind, SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
              const SDL_FRect* dst) {
  Call c;
  c.kind = kind;
  c.renderer = renderer;
  c.texture = texture;
  if (src) {
    c.hasSrc = true;
    c.src = *src;
  }
  if (dst) {
    c.hasDst = true;
    c.dst = *dst;
  }
  return c;
}

// Clears first, so Calls and Replay only ever see the latest recording.
void SdlRecord::Start() {
  Recorded().clear();
  g_recording = true;
}
// The list is kept, ready to be replayed any number of times.
void SdlRecord::Stop() {
  g_recording = false;
}
// Counts state changes such as blend modes and clip rectangles as well as actual drawing.
size_t SdlRecord::Calls() {
  return Recorded().size();
}

// Keeps the recorded order, because colours, blend modes and clipping set by one call apply to
// those after it. Going through Sdl() and not the wrappers also means that nothing is added to the
// list while it is being walked.
void SdlRecord::Replay() {
  const RealCalls& sdl = Sdl();
  for (const Call& c : Recorded()) {
    switch (c.kind) {
      case Kind::DrawBlend:
        sdl.drawBlend(c.renderer, c.blend);
        break;
      case Kind::DrawColor:
        sdl.drawColor(c.renderer, c.r, c.g, c.b, c.a);
        break;
      case Kind::Clear:
        sdl.clear(c.renderer);
        break;
      case Kind::FillRect:
        sdl.fillRect(c.renderer, c.hasSrc ? &c.rect : nullptr);
        break;
      case Kind::FillRectF:
        sdl.fillRectF(c.renderer, c.hasDst ? &c.dst : nullptr);
        break;
      case Kind::CopyF:
        sdl.copyF(c.renderer, c.texture, c.hasSrc ? &c.src : nullptr, c.hasDst ? &c.dst : nullptr);
        break;
      case Kind::CopyExF:
        sdl.copyExF(c.renderer, c.texture, c.hasSrc ? &c.src : nullptr, c.hasDst ? &c.dst : nullptr,
                    c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
        break;
      case Kind::Geometry:
        // The vertices were already put in index order when recorded, so no index array is passed.
        sdl.geometry(c.renderer, c.texture, c.vertices.data(), static_cast<int>(c.vertices.size()),
                     nullptr, 0);
        break;
      case Kind::ClipRect:
        sdl.clipRect(c.renderer, c.hasSrc ? &c.rect : nullptr);
        break;
      case Kind::ColorMod:
        sdl.colorMod(c.texture, c.r, c.g, c.b);
        break;
      case Kind::AlphaMod:
        sdl.alphaMod(c.texture, c.a);
        break;
      case Kind::TextureBlend:
        sdl.textureBlend(c.texture, c.blend);
        break;
      case Kind::Present:
        sdl.present(c.renderer);
        break;
    }
  }
}

}  // namespace bench

// The engine's renderer reaches SDL through these while this executable runs.
using bench::Call;
using bench::Kind;

extern "C" {

// The pattern of all the wrappers: same name and C linkage as SDL's function, remember the
// arguments, then forward them unchanged and give back SDL's own result, so the caller sees no
// difference.
int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode blend) {
  Call c;
  c.kind = Kind::DrawBlend;
  c.renderer = renderer;
  c.blend = blend;
  bench::Remember(std::move(c));
  return bench::Sdl().drawBlend(renderer, blend);
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  Call c;
  c.kind = Kind::DrawColor;
  c.renderer = renderer;
  c.r = r;
  c.g = g;
  c.b = b;
  c.a = a;
  bench::Remember(std::move(c));
  return bench::Sdl().drawColor(renderer, r, g, b, a);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
  Call c;
  c.kind = Kind::Clear;
  c.renderer = renderer;
  bench::Remember(std::move(c));
  return bench::Sdl().clear(renderer);
}

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  Call c;
  c.kind = Kind::FillRect;
  c.renderer = renderer;
  // A null rectangle means the whole target to SDL; it leaves hasSrc false and is replayed as
  // null.
  if (rect) {
    c.hasSrc = true;
    c.rect = *rect;
  }
  bench::Remember(std::move(c));
  return bench::Sdl().fillRect(renderer, rect);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
  Call c;
  c.kind = Kind::FillRectF;
  c.renderer = renderer;
  if (rect) {
    c.hasDst = true;
    c.dst = *rect;
  }
  bench::Remember(std::move(c));
  return bench::Sdl().fillRectF(renderer, rect);
}

int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                    const SDL_FRect* dst) {
  bench::Remember(bench::CopyCall(Kind::CopyF, renderer, texture, src, dst));
  return bench::Sdl().copyF(renderer, texture, src, dst);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                      const SDL_FRect* dst, double angle, const SDL_FPoint* center,
                      SDL_RendererFlip flip) {
  Call c = bench::CopyCall(Kind::CopyExF, renderer, texture, src, dst);
  c.angle = angle;
  c.flip = flip;
  bench::Remember(std::move(c));
  return bench::Sdl().copyExF(renderer, texture, src, dst, angle, center, flip);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int count, const int* indices, int indexCount) {
  Call c;
  c.kind = Kind::Geometry;
  c.renderer = renderer;
  c.texture = texture;
  // Indices are resolved now, so only vertices need storing: a quad of 4 vertices with indices 0,
  // 1, 2, 0, 2, 3 is kept as 6 vertices. The real call below still gets the indexed form.
  if (indices && indexCount > 0) {
    for (int i = 0; i < indexCount; ++i) c.vertices.push_back(vertices[indices[i]]);
  } else {
    c.vertices.assign(vertices, vertices + count);
  }
  bench::Remember(std::move(c));
  return bench::Sdl().geometry(renderer, texture, vertices, count, indices, indexCount);
}

int SDL_RenderSetClipRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
  Call c;
  c.kind = Kind::ClipRect;
  c.renderer = renderer;
  // Null turns clipping off, which has to be recorded too, or a replayed clip would stay on for
  // later calls.
  if (rect) {
    c.hasSrc = true;
    c.rect = *rect;
  }
  bench::Remember(std::move(c));
  return bench::Sdl().clipRect(renderer, rect);
}

// Texture state has no renderer argument, so the record's renderer stays null here and in the two
// wrappers below.
int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
  Call c;
  c.kind = Kind::ColorMod;
  c.texture = texture;
  c.r = r;
  c.g = g;
  c.b = b;
  bench::Remember(std::move(c));
  return bench::Sdl().colorMod(texture, r, g, b);
}

int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 a) {
  Call c;
  c.kind = Kind::AlphaMod;
  c.texture = texture;
  c.a = a;
  bench::Remember(std::move(c));
  return bench::Sdl().alphaMod(texture, a);
}

int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blend) {
  Call c;
  c.kind = Kind::TextureBlend;
  c.texture = texture;
  c.blend = blend;
  bench::Remember(std::move(c));
  return bench::Sdl().textureBlend(texture, blend);
}

// Presenting is recorded like any other call, so a replayed frame includes its cost.
void SDL_RenderPresent(SDL_Renderer* renderer) {
  Call c;
  c.kind = Kind::Present;
  c.renderer = renderer;
  bench::Remember(std::move(c));
  bench::Sdl().present(renderer);
}

}  // extern "C"
