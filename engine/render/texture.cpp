/*
 * Pixels reach a Texture in two ways: handed over in memory, or left in a PNG file that LoadPng
 * opens for its size alone. In the second case file_ is set while rgba_ is empty, and Pixels()
 * takes that pair as the signal to call DecodeNow. PixelAt and EncodePng go through Pixels(), so
 * they trigger the decode too. Once filled, rgba_ holds exactly width * height * 4 bytes, which
 * the offsets computed here depend on.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <array>
#include <cmath>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "engine/render/picture_header.h"

namespace engine {
namespace {

// Atomic because Decode may run on several threads at once.
std::atomic<uint64_t> g_nextTextureId{1};

// Copies any SDL surface into straight RGBA bytes (top row first).
std::vector<uint8_t> ToRgba(SDL_Surface* surface) {
  // Already RGBA (most PNGs): copied as it is, without a converted copy in between.
  SDL_Surface* converted = surface->format->format == SDL_PIXELFORMAT_RGBA32
                               ? surface
                               : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  std::vector<uint8_t> out;
  // A failed conversion shows as an empty vector, which FromSurface tells apart from a picture
  // with no area.
  if (!converted) return out;
  out.resize(static_cast<size_t>(converted->w) * converted->h * 4);
  SDL_LockSurface(converted);
  // Copied row by row because pitch, the bytes from one surface row to the next, may exceed w * 4;
  // the output has no padding.
  for (int y = 0; y < converted->h; ++y)
    std::memcpy(
        out.data() + static_cast<size_t>(y) * converted->w * 4,
        static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
        static_cast<size_t>(converted->w) * 4);
  SDL_UnlockSurface(converted);
  // The caller still owns the surface it passed in, so only a copy made here is freed.
  if (converted != surface) SDL_FreeSurface(converted);
  return out;
}

std::shared_ptr<Texture> FromSurface(SDL_Surface* surface) {
  std::vector<uint8_t> rgba = ToRgba(surface);
  if (rgba.empty() && surface->w * surface->h > 0) return nullptr;
  return std::make_shared<Texture>(surface->w, surface->h, std::move(rgba));
}

}  // namespace

// Negative sizes count as 0. width_ and height_ are declared before rgba_, so they are already
// clamped when the buffer size is computed from them.
Texture::Texture(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgba_(static_cast<size_t>(width_) * height_ * 4, 0),
      id_(g_nextTextureId++) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgba_(std::move(rgba)),
      id_(g_nextTextureId++) {
  // Pads a short buffer with transparent black and cuts a long one: a 2x2 texture ends up with 16
  // bytes whatever came in.
  rgba_.resize(static_cast<size_t>(width_) * height_ * 4, 0);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path) {
  const FileRead head = ReadFileStart(path, kPngHeaderBytes);
  if (!head.Ok()) {
    Log::Error("[Texture] cannot load picture: {}", head.error);
    return nullptr;
  }
  const auto headBytes = std::as_bytes(std::span(head.bytes));
  const std::span<const uint8_t> headSpan(reinterpret_cast<const uint8_t*>(headBytes.data()),
                                          headBytes.size());
  std::string why;
  if (head.bytes.size() >= 8 && head.bytes.starts_with("\x89PNG")) {
    // A PNG is opened from its header and decoded when first drawn.
    const auto size = ReadPictureHeader(headSpan, &why);
    if (!size) {
      Log::Error("[Texture] cannot load picture {}: {}", DisplayPath(path), why);
      return nullptr;
    }
    // Built as 0x0 so that no pixel buffer is allocated; the real size is set afterwards while
    // rgba_ stays empty.
    auto texture = std::make_shared<Texture>(0, 0);
    texture->width_ = size->width;
    texture->height_ = size->height;
    texture->file_ = path;
    return texture;
  }
  // Any other picture is decoded now, once its header passed the same checks.
  const FileRead whole = ReadRegularFile(path, kMaxPictureFileBytes);
  if (!whole.Ok()) {
    Log::Error("[Texture] cannot load picture: {}", whole.error);
    return nullptr;
  }
  auto texture = Decode(
      std::span(reinterpret_cast<const uint8_t*>(whole.bytes.data()), whole.bytes.size()), &why);
  if (!texture) Log::Error("[Texture] cannot load picture {}: {}", DisplayPath(path), why);
  return texture;
}

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "no picture data";
    return nullptr;
  }
  const auto size = CheckWholePicture(bytes, error);
  if (!size) return nullptr;
  // SDL reads straight from the caller's bytes without copying, so they must stay alive until the
  // load returns. The 1 passed to IMG_Load_RW closes ops, on failure too.
  SDL_RWops* ops = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = ops ? IMG_Load_RW(ops, 1) : nullptr;
  if (!surface) {
    if (error) *error = std::string("not a picture: ") + IMG_GetError();
    return nullptr;
  }
  auto texture = FromSurface(surface);
  SDL_FreeSurface(surface);
  if (!texture && error) *error = "picture conversion failed";
  return texture;
}

std::shared_ptr<Texture> Texture::FromPremultipliedArgb32(const uint8_t* data, int width,
                                                          int height, int stride) {
  std::vector<uint8_t> rgba(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
  for (int y = 0; y < height; ++y) {
    // stride may be larger than width * 4, so each row is located in bytes before it is read as
    // 32-bit words.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 0xFF;
      uint32_t g = (p >> 8) & 0xFF;
      uint32_t b = p & 0xFF;
      if (a != 0 && a != 255) {  // undo the premultiplication, rounding to nearest
        // A stored 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. The min catches a channel
        // above its alpha: 200 at alpha 100 would give 510, too big for a byte.
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      uint8_t* out = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
      out[0] = static_cast<uint8_t>(r);
      out[1] = static_cast<uint8_t>(g);
      out[2] = static_cast<uint8_t>(b);
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return std::make_shared<Texture>(width, height, std::move(rgba));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color) {
  auto texture = std::make_shared<Texture>(width, height);
  const auto byte = [](float v) {
    // Rounds to nearest: 0.5 becomes floor(127.5 + 0.5) = 128, and 1.0 stays 255.
    return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
  };
  const std::array<uint8_t, 4> px = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
  // Sized from the texture rather than the arguments, whose negative values the constructor turned
  // into 0.
  std::vector<uint8_t> rgba(static_cast<size_t>(texture->Width()) * texture->Height() * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px.data(), 4);
  texture->SetPixels(std::move(rgba));
  return texture;
}

// Const because Pixels() is; it fills the mutable rgba_. A step that fails leaves rgba_ empty, and
// the size test at the end turns that into an error line and transparent pixels.
void Texture::DecodeNow() const {
  // The file is checked again: it may have been replaced since it was opened.
  const FileRead read = ReadRegularFile(file_, kMaxPictureFileBytes);
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(read.bytes.data()),
                                       read.bytes.size());
  std::string why = read.error;
  const auto size = read.Ok() ? CheckWholePicture(bytes, &why) : std::nullopt;
  // Width and height were already handed out from the header, so a file now holding another size
  // is refused instead of changing them.
  if (size && (size->width != width_ || size->height != height_)) {
    why = "its size changed since it was opened";
  } else if (size) {
    SDL_RWops* ops = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = ops ? IMG_Load_RW(ops, 1) : nullptr;
    if (surface && surface->w == width_ && surface->h == height_) rgba_ = ToRgba(surface);
    why = surface ? "its size changed since it was opened" : IMG_GetError();
    if (surface) SDL_FreeSurface(surface);
  }
  if (rgba_.size() != static_cast<size_t>(width_) * height_ * 4) {
    // Logged before file_ is cleared, since the message needs the path. Without file_, Pixels()
    // stops retrying and ReleasePixels keeps the blank pixels.
    Log::Error("[Texture] cannot load picture {}: {}", DisplayPath(file_), why);
    file_.clear();  // transparent from now on, and said once
    rgba_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  }
}

void Texture::ReleasePixels() {
  if (file_.empty()) return;
  rgba_.clear();
  // clear() alone keeps the capacity. version_ stays as it was, so copies already uploaded still
  // count as current.
  rgba_.shrink_to_fit();
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  // Cuts the tie to the file; otherwise ReleasePixels would drop the new pixels and the next
  // Pixels() would bring back the file's picture.
  file_.clear();
  rgba_ = std::move(rgba);
  rgba_.resize(static_cast<size_t>(width_) * height_ * 4, 0);
  ++version_;
}

Color Texture::PixelAt(int x, int y) const {
  // Tested before Pixels() is called, so a point outside does not set off a decode.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  const uint8_t* p = Pixels().data() + (static_cast<size_t>(y) * width_ + x) * 4;
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

namespace {
// The surface borrows the texture's pixels instead of copying them, so it must be freed before
// they are released or replaced.
SDL_Surface* WrapAsSurface(const Texture& t) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.Pixels().data()), t.Width(),
                                            t.Height(), 32, t.Width() * 4, SDL_PIXELFORMAT_RGBA32);
}
}  // namespace

bool Texture::SavePng(const std::string& path, std::string* error) const {
  // Encoded in memory, then written as every replacing write is: never through a link.
  const std::vector<uint8_t> png = EncodePng(error);
  if (png.empty()) return false;
  return WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error);
}

namespace {
// Travels in data1 of the stream, which lets the plain callbacks below reach EncodePng's output
// vector.
struct GrowBuffer {
  std::vector<uint8_t>* out;
};
size_t SDLCALL WriteGrow(SDL_RWops* ops, const void* data, size_t size, size_t count) {
  auto* buf = static_cast<GrowBuffer*>(ops->hidden.unknown.data1);
  const auto* bytes = static_cast<const uint8_t*>(data);
  buf->out->insert(buf->out->end(), bytes, bytes + size * count);
  // SDL expects the number of items written, not bytes; a smaller number would be taken as a
  // failed write.
  return count;
}
Sint64 SDLCALL SizeGrow(SDL_RWops* ops) {
  return static_cast<Sint64>(static_cast<GrowBuffer*>(ops->hidden.unknown.data1)->out->size());
}
Sint64 SDLCALL SeekGrow(SDL_RWops* ops, Sint64 offset, int whence) {
  // Writing only appends: the position is always the end, which is all a tell asks for.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return SizeGrow(ops);
  return -1;
}
size_t SDLCALL ReadGrow(SDL_RWops* /*unused*/, void* /*unused*/, size_t /*unused*/,
                        size_t /*unused*/) {
  return 0;
}
int SDLCALL CloseGrow(SDL_RWops* ops) {
  // Frees the stream struct alone; the GrowBuffer and its vector live in EncodePng.
  SDL_FreeRW(ops);
  return 0;
}
}  // namespace

std::vector<uint8_t> Texture::EncodePng(std::string* error) const {
  std::vector<uint8_t> out;
  SDL_Surface* surface = WrapAsSurface(*this);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return out;
  }
  GrowBuffer buf{&out};
  SDL_RWops* ops = SDL_AllocRW();
  if (!ops) {
    SDL_FreeSurface(surface);
    if (error) *error = SDL_GetError();
    return out;
  }
  std::memset(ops, 0, sizeof *ops);  // SDL_AllocRW leaves the callbacks unset
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->size = SizeGrow;
  ops->seek = SeekGrow;
  ops->read = ReadGrow;
  ops->write = WriteGrow;
  ops->close = CloseGrow;
  ops->hidden.unknown.data1 = &buf;
  // The 1 makes SDL_image close ops, which runs CloseGrow, so ops must not be used or freed after
  // this call.
  if (IMG_SavePNG_RW(surface, ops, 1) != 0) {
    if (error) *error = IMG_GetError();
    // Some bytes may have been appended before the failure; SavePng recognises a failure by the
    // empty result.
    out.clear();
  }
  SDL_FreeSurface(surface);
  return out;
}

}  // namespace engine
