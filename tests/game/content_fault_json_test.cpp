// Content files whose JSON parses but cannot be held (a number beyond double) are reported like
// any other bad file: a ContentError naming the file, never a stray library exception.
#include <gtest/gtest.h>

#include <fstream>

#include "content_test_support.h"
#include "game/content/audio_tables.h"
#include "game/content/content_json.h"
#include "game/content/scene_settings.h"

namespace {

// The name becomes the suffix of the test name, so it may hold only letters, digits and
// underscores.
struct OverflowCase {
  const char* name;
  const char* text;
};

class ContentFaultJson : public ::testing::TestWithParam<OverflowCase> {};

// Doubles end near 1.8e308, so 1e400 and -1e999 are well-formed JSON without a finite double. An
// exception of another type is not caught below and fails the test.
TEST_P(ContentFaultJson, NumberBeyondDoubleIsAContentErrorNamingTheFile) {
  const auto dir = content_test::ScratchContentDir();
  const auto file = dir / "audio.json";
  std::ofstream(file, std::ios::binary) << GetParam().text;
  try {
    (void)AudioTablesLoader::Load(file, dir);
    // Reached only if Load returns; without it a loader that accepts the number would pass
    // unnoticed.
    FAIL() << "the loader accepted " << GetParam().text;
  } catch (const ContentError& e) {
    // The reported name starts at the content folder, not at the scratch path above it.
    EXPECT_EQ(e.File(), "content/audio.json");
    EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Overflow, ContentFaultJson,
                         ::testing::Values(OverflowCase{"NegativeRoot", "-1e999"},
                                           OverflowCase{"PositiveRoot", "1e400"},
                                           OverflowCase{"Nested", R"({"Music":[{"clip":1e999}]})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same file goes through a loader and then straight through ReadJsonFile, showing that the
// reader itself already turns the overflow into a ContentError.
TEST(ContentFaultJson, ReadJsonFileWrapsOverflowInSceneSettings) {
  const auto dir = content_test::ScratchContentDir();
  const auto file = dir / "scene.json";
  std::ofstream(file, std::ios::binary) << R"({"timeScale": 1e999})";
  EXPECT_THROW((void)SceneSettingsLoader::Load(file, dir), ContentError);
  EXPECT_THROW((void)ReadJsonFile(file), ContentError);
}

}  // namespace
