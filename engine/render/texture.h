// A picture in memory: straight (not premultiplied) RGBA, 8 bits a channel, row by row from
// the top. Loaded from PNG files or encoded bytes, or taken from a Cairo ARGB32 surface's
// pixels; written back as PNG. Shared by sprites through shared_ptr; immutable once built
// except through SetPixels, which bumps the version so renderers upload it again. A PNG file's
// header is read at once (its size), its picture from the file when its pixels are first asked
// for (most pictures of the themes not being played are never drawn); those decoded pixels can
// be released again once a renderer holds its own copy, and are read again when next asked for.
// Main thread (the decoders are thread-safe, but renderers read textures on the main thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture {
 public:
  Texture(int width, int height);
  Texture(int width, int height, std::vector<uint8_t> rgba);

  // A picture file (PNG or JPEG) is at most this big.
  static constexpr size_t kMaxPictureFileBytes = size_t{64} << 20;

  // Null (and an error line naming the file) when the file is missing, not a regular file, no
  // picture, or states a size beyond kMaxPicturePixels (checked before decoding). A file
  // whose header is a PNG's but whose picture does not decode (or no longer has that size)
  // gives transparent pixels and an error line naming it when its pixels are first asked for.
  [[nodiscard]] static std::shared_ptr<Texture> LoadPng(const std::string& path);
  // Decodes a PNG or JPEG from memory once its header passed the size limits (no allocation
  // for a picture beyond them); null on failure, `error` says why. Any thread.
  [[nodiscard]] static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes,
                                                       std::string* error = nullptr);
  // Cairo's ARGB32: premultiplied, native-endian 32-bit words; `stride` in bytes.
  [[nodiscard]] static std::shared_ptr<Texture> FromPremultipliedArgb32(const uint8_t* data,
                                                                        int width, int height,
                                                                        int stride);
  // A texture filled with one colour (placeholders, tests).
  [[nodiscard]] static std::shared_ptr<Texture> Solid(int width, int height, Color color);

  [[nodiscard]] bool SavePng(const std::string& path, std::string* error = nullptr) const;
  [[nodiscard]] std::vector<uint8_t> EncodePng(std::string* error = nullptr) const;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  // Decodes a PNG file's picture on first use (or again after ReleasePixels).
  [[nodiscard]] const std::vector<uint8_t>& Pixels() const {
    if (rgba_.empty() && !file_.empty()) DecodeNow();
    return rgba_;
  }
  // Frees the decoded pixels of a picture that can be decoded again from its PNG file
  // (renderers call it once the picture is uploaded); a no-op for any other texture. A
  // reference Pixels() gave before no longer holds.
  void ReleasePixels();
  void SetPixels(std::vector<uint8_t> rgba);
  // The colour at (x, y), y counted from the top; transparent outside the picture.
  [[nodiscard]] Color PixelAt(int x, int y) const;

  // Identity and version for renderer caches: a new version means new pixels.
  [[nodiscard]] uint64_t Id() const { return id_; }
  [[nodiscard]] uint32_t Version() const { return version_; }

 private:
  void DecodeNow() const;

  int width_;
  int height_;
  mutable std::vector<uint8_t> rgba_;
  // The PNG file the pixels are decoded from when asked for; empty for any other texture.
  mutable std::string file_;
  uint64_t id_;
  uint32_t version_ = 1;
};

}  // namespace engine
