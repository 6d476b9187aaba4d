// A figure file the content generator did not write as expected is refused, naming the file and
// the field.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "game/scene/stage_templates.h"
#include "tests/game/stage_test_support.h"

namespace {

TEST(StageGeneratedContent, BadFigureFilesAreNamedWithTheField) {
  engine::HeadlessRunner runner;
  const auto dir = stage_test::ScratchDir("figure");
  std::ofstream(dir / "figure.json") << R"({"ID": "X", "looks": {"Normal": 3}})";
  engine::LogCapture log;
  EXPECT_EQ(LoadFigureTemplate(runner.GetScene(), (dir / "figure.json").string()), nullptr);
  EXPECT_TRUE(log.Contains("figure.json: field \"looks.Normal\" is not a string"));
  EXPECT_EQ(LoadFigureTemplate(runner.GetScene(), (dir / "missing.json").string()), nullptr);
  EXPECT_TRUE(log.Contains("missing.json: cannot be read"));
}

}  // namespace
