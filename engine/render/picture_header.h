// The size a picture's header states, read before anything is decoded, so a hostile header
// (a few bytes claiming 60000 x 60000 pixels) is refused before the decoder allocates for it.
// PNG and JPEG are the formats pictures may come in; anything else is refused. Pure: any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Room for the largest picture the game ships (its full-screen backgrounds) several times
// over: 4096 x 4096 pixels, 64 MB as RGBA.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{4096} * 4096;
inline constexpr int kMaxPictureSide = 16384;

// The stated size, or none with `error` filled when the bytes are no PNG or JPEG header, or
// the size is zero or beyond the limits above.
[[nodiscard]] std::optional<PictureSize> ReadPictureHeader(std::span<const std::uint8_t> bytes,
                                                           std::string* error = nullptr);

// ReadPictureHeader of a whole picture file, and its layout checked too: every PNG chunk lies
// within the bytes at hand (a chunk claiming gigabytes would make the decoder read and check
// that much). What the decoders get.
[[nodiscard]] std::optional<PictureSize> CheckWholePicture(std::span<const std::uint8_t> bytes,
                                                           std::string* error = nullptr);

// Bytes enough for ReadPictureHeader on any PNG; a JPEG states its size after its tables, so
// a reader of a file hands over the whole file (bounded by its own limit).
inline constexpr std::size_t kPngHeaderBytes = 33;

}  // namespace engine
