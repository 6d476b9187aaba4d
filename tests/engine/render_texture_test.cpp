/*
 * Checks how pictures and skeletons get in and out of memory: PNG files and buffers, Cairo
 * surfaces, and JSON descriptions of bones and animations. Texture tests compare raw RGBA bytes,
 * including pixels that are released and read again from their file. Skeleton tests load or build
 * the data, pose it at a chosen time and read the bones back, directly or through a component
 * driven by the headless runner. Tests that write files first take an emptied directory of their
 * own.
 */
#include <cairo/cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/render/skeleton_animation.h"
#include "engine/render/skeleton_data.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Call it once per test, before writing anything, since every call wipes the directory. The path
// uses the test name without its suite, so two tests of the same name in different suites would
// share it.
fs::path Dir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "render_texture" / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(RenderTexture, PngRoundTripKeepsEveryPixel) {
  const fs::path dir = Dir();
  Texture t(3, 2);
  std::vector<uint8_t> px(3 * 2 * 4);
  // The 24 bytes run from 0 to 23 * 11 = 253 without wrapping, so all differ and a swapped channel
  // or row shows. Alpha varies from 33 to 253, so a trip through premultiplied colour would lose
  // bits and show too.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 11);
  t.SetPixels(px);
  ASSERT_TRUE(t.SavePng((dir / "t.png").string()));
  auto back = Texture::LoadPng((dir / "t.png").string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Pixels(), px);
  const auto bytes = t.EncodePng();
  auto decoded = Texture::Decode(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->Pixels(), px);
}

TEST(RenderTexture, MissingFileAndGarbageAreErrors) {
  LogCapture logs;
  // A failed load returns null and logs the path, whereas Decode has no path to name and reports
  // through its error argument.
  EXPECT_FALSE(Texture::LoadPng("/nonexistent/picture.png"));
  EXPECT_TRUE(logs.Contains("/nonexistent/picture.png"));
  const std::vector<uint8_t> junk{1, 2, 3, 4, 5};
  std::string error;
  EXPECT_FALSE(Texture::Decode(junk, &error));
  EXPECT_FALSE(error.empty());
}

// A PNG file gives its size at once and its pixels when asked, as often as they are released.
TEST(RenderTexture, PngFilePixelsComeBackAfterARelease) {
  const fs::path dir = Dir();
  Texture t(5, 3);
  std::vector<uint8_t> px(5 * 3 * 4);
  // The values wrap modulo 256 (i = 59 gives 98), yet all 60 stay distinct because 7 is odd.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(255 - i * 7);
  t.SetPixels(px);
  ASSERT_TRUE(t.SavePng((dir / "p.png").string()));
  auto loaded = Texture::LoadPng((dir / "p.png").string());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Width(), 5);
  EXPECT_EQ(loaded->Height(), 3);
  EXPECT_EQ(loaded->Pixels(), px);
  loaded->ReleasePixels();
  // Reading one pixel is enough to bring the released ones back. Rows are stored from the top, so
  // (4, 2) starts at byte (2 * 5 + 4) * 4 = 56.
  EXPECT_EQ(loaded->PixelAt(4, 2), Color::FromBytes(px[56], px[57], px[58], px[59]));
  EXPECT_EQ(loaded->Pixels(), px);
  // Pixels set in memory are not the file's: a release keeps them.
  std::vector<uint8_t> own(px.rbegin(), px.rend());
  // The reversed bytes differ from the file's, so a reload after the release would be noticed.
  loaded->SetPixels(own);
  loaded->ReleasePixels();
  EXPECT_EQ(loaded->Pixels(), own);
}

TEST(RenderTexture, PngWhosePictureDoesNotDecodeIsTransparentAndNamed) {
  const fs::path dir = Dir();
  ASSERT_TRUE(
      Texture::Solid(6, 4, Color::FromBytes(9, 8, 7))->SavePng((dir / "good.png").string()));
  std::ifstream in(dir / "good.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = (dir / "broken.png").string();
  // The PNG signature and header chunk take 33 bytes, so the first 40 keep the size readable while
  // the picture data is ruined. The temporary stream closes at the end of this statement, so the
  // file is complete before it is loaded.
  std::ofstream(path, std::ios::binary) << bytes.substr(0, 40) << "not the rest of a picture";
  LogCapture logs;
  auto broken = Texture::LoadPng(path);
  // Loading succeeds on the header alone; the damage only matters once the pixels are asked for.
  // They then come back as zeros of the right length, 6 * 4 * 4 = 96 bytes, and the log names the
  // file.
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->Width(), 6);
  EXPECT_EQ(broken->Height(), 4);
  EXPECT_EQ(broken->Pixels(), std::vector<uint8_t>(6 * 4 * 4, 0));
  EXPECT_TRUE(logs.Contains(path));
}

TEST(RenderTexture, CairoSurfaceIsUnpremultiplied) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(surface);
  // Cairo stores colour multiplied by alpha, here about (0.5, 0.25, 0, 0.5), so the conversion has
  // to divide by alpha to give back (1, 0.5, 0). Rounding to 8 bits is why the checks allow a
  // tolerance.
  cairo_set_source_rgba(cr, 1.0, 0.5, 0.0, 0.5);
  cairo_rectangle(cr, 0, 0, 2, 4);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo requires a flush before the surface's memory is read directly.
  cairo_surface_flush(surface);
  auto t = Texture::FromPremultipliedArgb32(cairo_image_surface_get_data(surface), 4, 4,
                                            cairo_image_surface_get_stride(surface));
  // The texture is read after the surface is gone, so it must hold its own copy of the pixels.
  cairo_surface_destroy(surface);
  const Color painted = t->PixelAt(1, 1);
  EXPECT_NEAR(painted.r, 1.0f, 0.01f);
  EXPECT_NEAR(painted.g, 0.5f, 0.02f);
  EXPECT_NEAR(painted.b, 0.0f, 0.01f);
  EXPECT_NEAR(painted.a, 0.5f, 0.01f);
  // Columns 2 and 3 were left unpainted: zero alpha must give clear, not a division by zero.
  EXPECT_EQ(t->PixelAt(3, 1), Color::Clear());
}

TEST(RenderSkeleton, LoadsBonesPartsAndAnimationsFromJson) {
  const fs::path dir = Dir();
  // The part's file must exist before the JSON is loaded, as its name is looked up in the
  // directory passed along.
  ASSERT_TRUE(Texture::Solid(20, 10, Color::White())->SavePng((dir / "arm.png").string()));
  const auto doc = nlohmann::json::parse(R"({
    "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0.5, "part": "arm.png",
               "pivotX": 0}],
    "animations": {"sing": {"bones": {"arm": {"rotate": [[0, 0], [2, 90]],
                                              "scale": [[0, 1, 1], [2, 2, 1]]}}}}
  })");
  std::string error;
  auto data = SkeletonData::FromJson(doc, dir.string(), "figure.json", &error);
  ASSERT_TRUE(data) << error;
  ASSERT_EQ(data->bones.size(), 2u);
  // The parent is given by name in the JSON and kept as an index into the bones.
  EXPECT_EQ(data->bones[1].parent, 0);
  ASSERT_TRUE(data->bones[1].part);
  EXPECT_EQ(data->bones[1].part->Pivot().x, 0);
  const AnimationData* sing = data->FindAnimation("sing");
  ASSERT_NE(sing, nullptr);
  // The JSON gives no duration; it comes from the last key, at 2 seconds.
  EXPECT_FLOAT_EQ(sing->duration, 2);

  Skeleton skeleton(data);
  // Halfway between the keys, the angle is 45 and the x scale 1.5. The position has no keys, so
  // the bone keeps its resting place.
  skeleton.Apply(sing, 1);
  EXPECT_FLOAT_EQ(skeleton.BoneRotation(1), 45);
  EXPECT_FLOAT_EQ(skeleton.BoneScale(1).x, 1.5f);
  EXPECT_EQ(skeleton.BonePosition(1), (Vec2{0.5f, 0}));
}

struct BadSkeleton {
  const char* json;
  // The path to the faulty value, which the error text must contain.
  const char* field;
};

class RenderSkeletonErrors : public ::testing::TestWithParam<BadSkeleton> {};

TEST_P(RenderSkeletonErrors, NameTheFileAndTheField) {
  std::string error;
  auto data =
      SkeletonData::FromJson(nlohmann::json::parse(GetParam().json), "/nowhere", "f.json", &error);
  EXPECT_FALSE(data);
  EXPECT_NE(error.find("f.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().field), std::string::npos) << error;
}

// Each row breaks one rule: a missing list or name, an unknown parent or bone, a wrong type, a
// picture that is not in the directory, or a rotate key with a time but no angle.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderSkeletonErrors,
    ::testing::Values(
        BadSkeleton{R"({})", "bones"}, BadSkeleton{R"({"bones": [{"x": 1}]})", "bones[0].name"},
        BadSkeleton{R"({"bones": [{"name": "a", "parent": "b"}]})", "bones[0].parent"},
        BadSkeleton{R"({"bones": [{"name": "a", "x": "left"}]})", "bones[0].x"},
        BadSkeleton{R"({"bones": [{"name": "a", "part": "a.png"}]})", "bones[0].part"},
        BadSkeleton{R"({"bones": [{"name": "a"}], "animations": {"s": {"bones":
                                    {"b": {}}}}})",
                    "animations.s.bones.b"},
        BadSkeleton{R"({"bones": [{"name": "a"}], "animations": {"s": {"bones":
                                    {"a": {"rotate": [[0]]}}}}})",
                    "animations.s.bones.a.rotate"}));

TEST(RenderSkeleton, AnimationLoopsWithGameTimeAndStopsWhenNotLooping) {
  HeadlessRunner runner(0.25);
  auto data = std::make_shared<SkeletonData>();
  // A parent of -1 marks a bone without one.
  data->bones.push_back({"root", -1, {}, 0, {1, 1}, nullptr, 0});
  // Only the middle key list is filled: it moves bone 0 from y = 0 to y = 1 over one second, so y
  // equals the animation time.
  data->animations.push_back({"bob", 1, {{0, {}, {{0, {0, 0}}, {1, {0, 1}}}, {}}}});
  auto& figure = runner.GetScene().CreateObject("Figure").AddComponent<SkeletonAnimation>();
  figure.SetSkeletonData(data);
  ASSERT_TRUE(figure.SetAnimation("bob", true));
  runner.Frames(5);  // 1.25 s: wrapped to 0.25
  EXPECT_NEAR(figure.AnimationTime(), 0.25f, 1e-4);
  EXPECT_NEAR(figure.GetSkeleton()->BonePosition(0).y, 0.25f, 1e-4);
  figure.SetAnimation("bob", false);
  // Two seconds of a one-second animation: without looping it holds the last key instead of
  // wrapping.
  runner.Frames(8);
  EXPECT_TRUE(figure.IsComplete());
  EXPECT_NEAR(figure.GetSkeleton()->BonePosition(0).y, 1.0f, 1e-4);
  LogCapture logs;
  // An unknown name is refused and logged, and the current animation stays in place.
  EXPECT_FALSE(figure.SetAnimation("dance", true));
  EXPECT_TRUE(logs.Contains("dance"));
  EXPECT_EQ(figure.AnimationName(), "bob");
}

// Until data is set, GetSkeleton returns null, so callers have to check it.
TEST(RenderSkeleton, ComponentWithoutDataHasNoSkeleton) {
  HeadlessRunner runner;
  auto& figure = runner.GetScene().CreateObject("Figure").AddComponent<SkeletonAnimation>();
  EXPECT_EQ(figure.GetSkeleton(), nullptr);
}

}  // namespace
}  // namespace engine
