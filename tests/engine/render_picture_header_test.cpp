// Picture headers read before any decoding: the size a PNG or JPEG states, refused beyond the
// limits, and a PNG whose chunks run past the end of the file refused before the decoder
// walks them.
#include "engine/render/picture_header.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const char* name) {
  const fs::path dir = fs::path(LOOPSTAGE_SOURCE_DIR) / "tests" / "engine" / "hostile_media";
  const fs::path corpus = fs::path(LOOPSTAGE_SOURCE_DIR) / "fuzz" / "corpus" / "picture";
  std::ifstream in(fs::exists(dir / name) ? dir / name : corpus / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct HeaderCase {
  const char* name;
  const char* file;
  int width;  // 0: refused
  const char* why;
};

class PictureHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeader, StatesTheSizeOrWhyItIsRefused) {
  const std::vector<uint8_t> bytes = Bytes(GetParam().file);
  ASSERT_FALSE(bytes.empty());
  std::string error;
  const auto size = CheckWholePicture(bytes, &error);
  if (GetParam().width == 0) {
    EXPECT_FALSE(size);
    EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
    std::string decodeError;
    EXPECT_EQ(Texture::Decode(bytes, &decodeError), nullptr);
    EXPECT_EQ(decodeError, error);
  } else {
    ASSERT_TRUE(size) << error;
    EXPECT_EQ(size->width, GetParam().width);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureHeader,
    ::testing::Values(
        HeaderCase{"LargestAllowed", "largest-allowed-4096x4096.png", 4096, ""},
        HeaderCase{"PngClaiming60000", "claims-60000x60000.png", 0, "beyond the limit"},
        HeaderCase{"ValidPng20000", "valid-20000x20000.png", 0, "beyond the limit"},
        HeaderCase{"JpegClaiming60000", "claims-60000x60000.jpg", 0, "beyond the limit"},
        HeaderCase{"ChunkPastTheEnd", "regression_png_chunk_past_its_end", 0, "past its end"},
        HeaderCase{"NoPicture", "rate-8hz.wav", 0, "neither a PNG nor a JPEG"}),
    [](const auto& info) { return std::string(info.param.name); });

// A screenshot or a saved picture replaces its file as every write does: a link planted at its
// name is refused, not followed out of the folder.
TEST(PictureWrite, SavePngNeverWritesThroughALink) {
  const fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "picture-write";
  fs::remove_all(dir);
  fs::create_directories(dir);
  { std::ofstream(dir / "outside.txt") << "precious"; }
  fs::create_symlink(dir / "outside.txt", dir / "Screenshot.png");
  const auto picture = Texture::Solid(4, 4, Color{1, 0, 0, 1});
  std::string error;
  EXPECT_FALSE(picture->SavePng((dir / "Screenshot.png").string(), &error));
  std::ifstream in(dir / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  ASSERT_TRUE(picture->SavePng((dir / "plain.png").string(), &error)) << error;
  EXPECT_EQ(Texture::LoadPng((dir / "plain.png").string())->Width(), 4);
}

}  // namespace
}  // namespace engine
