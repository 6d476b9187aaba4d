/*
 * Reads a picture's dimensions from its leading bytes and refuses sizes outside the limits,
 * without decoding pixels. ReadPictureHeader picks the format by signature, gets the size from
 * PngSize or JpegSize, and applies the same limits to both. CheckWholePicture builds on that and
 * also walks a PNG's chunks. Failures return no value and put a reason in the caller's string if
 * one was given.
 */
#include "engine/render/picture_header.h"

#include <jpeglib.h>
#include <array>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

// The 8-byte signature is followed by a 4-byte length and a 4-byte type, so "IHDR" sits at offset
// 12, the width at 16 and the height at 20, both big-endian.
std::optional<PictureSize> PngSize(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < kPngHeaderBytes || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    Fail(error, "a PNG without its header chunk");
    return std::nullopt;
  }
  auto be32 = [&bytes](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
  };
  const std::uint32_t w = be32(16);
  const std::uint32_t h = be32(20);
  // Values above the largest int would turn negative in the cast below.
  if (w > 0x7fffffffu || h > 0x7fffffffu) {
    Fail(error, "a PNG with an impossible size");
    return std::nullopt;
  }
  return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

// manager must stay the first member: libjpeg hands back a pointer to it, and JpegFailed casts
// that pointer to the whole struct to reach jump.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg's default handler exits the process, and a replacement must not return, so this jumps
// back to the setjmp in JpegSize.
void JpegFailed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void JpegQuiet(j_common_ptr /*unused*/, int /*unused*/) {}

// libjpeg reads the markers up to the frame header and stops before any pixel data.
bool JpegSize(std::span<const std::uint8_t> bytes, PictureSize& size) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFailed;
  errors.manager.emit_message = JpegQuiet;
  // The jump target is set before the first libjpeg call that can fail. info starts zeroed, so
  // destroying it is valid even if creation did not finish.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  if (read) {
    size.width = static_cast<int>(info.image_width);
    size.height = static_cast<int>(info.image_height);
  }
  jpeg_destroy_decompress(&info);
  return read;
}

}  // namespace

std::optional<PictureSize> ReadPictureHeader(std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  std::optional<PictureSize> size;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature.data(), 8) == 0) {
    size = PngSize(bytes, error);
    if (!size) return std::nullopt;
  } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    PictureSize jpeg;
    if (!JpegSize(bytes, jpeg)) {
      Fail(error, "a JPEG whose header does not read");
      return std::nullopt;
    }
    size = jpeg;
  } else {
    Fail(error, "neither a PNG nor a JPEG");
    return std::nullopt;
  }
  if (size->width <= 0 || size->height <= 0) {
    Fail(error, "a picture of no pixels");
    return std::nullopt;
  }
  // Both limits matter: 16384 x 1024 is exactly the pixel limit and passes, 16384 x 1025 has too
  // many pixels, and 20000 x 1 has too long a side.
  if (size->width > kMaxPictureSide || size->height > kMaxPictureSide ||
      static_cast<std::uint64_t>(size->width) * static_cast<std::uint64_t>(size->height) >
          kMaxPicturePixels) {
    if (error) {
      *error = "a picture of " + std::to_string(size->width) + " x " +
               std::to_string(size->height) + " pixels, beyond the limit of " +
               std::to_string(kMaxPicturePixels) + " pixels";
    }
    return std::nullopt;
  }
  return size;
}

std::optional<PictureSize> CheckWholePicture(std::span<const std::uint8_t> bytes,
                                             std::string* error) {
  auto size = ReadPictureHeader(bytes, error);
  // A JPEG returns here with only its header checked. A size being present means the bytes are not
  // empty, so bytes[0] can be read.
  if (!size || bytes[0] != kPngSignature[0]) return size;
  // Length, type, data, CRC: each chunk must end within the file, up to IEND.
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    // The length is held in 64 bits so that adding it to the offset cannot wrap.
    const std::uint64_t length = (std::uint64_t{bytes[at]} << 24) |
                                 (std::uint64_t{bytes[at + 1]} << 16) |
                                 (std::uint64_t{bytes[at + 2]} << 8) | std::uint64_t{bytes[at + 3]};
    if (at + 12 + length > bytes.size()) break;
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return size;
    // The 12 bytes are length, type and CRC around the data. An IHDR of 13 data bytes at offset 8
    // puts the next chunk at 33.
    at += 12 + static_cast<std::size_t>(length);
  }
  Fail(error, "a PNG whose chunks run past its end");
  return std::nullopt;
}

}  // namespace engine
