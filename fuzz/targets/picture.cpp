// Pictures with hostile headers: any bytes through ReadPictureHeader and Texture::Decode, and
// (PNG-signed bytes) through Texture::LoadPng from a file. A decoded picture has exactly the
// size its header states, within the pixel limit; nothing is allocated for a picture beyond it.
#include "engine/render/picture_header.h"
#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Quiet();
  const std::span<const std::uint8_t> bytes(data, size);
  const auto header = engine::ReadPictureHeader(bytes);
  if (header) {
    fuzz::Check(header->width > 0 && header->height > 0, "a stated size is positive");
    fuzz::Check(
        static_cast<std::uint64_t>(header->width) * static_cast<std::uint64_t>(header->height) <=
            engine::kMaxPicturePixels,
        "a stated size is within the limit");
  }
  std::string error;
  const auto picture = engine::Texture::Decode(bytes, &error);
  if (picture) {
    fuzz::Check(header.has_value(), "only a picture whose header reads decodes");
    fuzz::Check(picture->Width() == header->width && picture->Height() == header->height,
                "the decoded size is the stated one");
  } else {
    fuzz::Check(!error.empty(), "a refusal says why");
  }
  if (size >= 8 && data[0] == 0x89) {
    const auto file = fuzz::Scratch::Write("picture.png", fuzz::Text(data, size));
    if (const auto loaded = engine::Texture::LoadPng(file.string())) {
      fuzz::Check(loaded->Pixels().size() == static_cast<std::size_t>(loaded->Width()) *
                                                 static_cast<std::size_t>(loaded->Height()) * 4,
                  "pixels match the size");
    }
  }
  return 0;
}
