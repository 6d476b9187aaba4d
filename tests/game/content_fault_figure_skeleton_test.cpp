// A figure look whose bone draw order no int can hold is refused with an error naming the file
// and the field, like any other bad look; orders an int holds still load.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content_test_support.h"
#include "game/content/figure_skeleton.h"

namespace {

std::string WriteLook(const std::string& drawOrder) {
  const auto file = content_test::ScratchContentDir() / "skeleton.json";
  std::ofstream(file) << R"({"bones": [{"name": "root", "drawOrder": )" << drawOrder << "}]}";
  return file.string();
}

class ContentFaultFigureSkeleton : public ::testing::TestWithParam<const char*> {};

TEST_P(ContentFaultFigureSkeleton, DrawOrderBeyondIntIsRefusedNamingTheField) {
  const std::string file = WriteLook(GetParam());
  std::string error;
  EXPECT_EQ(FigureSkeleton::Load(file, &error), nullptr);
  EXPECT_NE(error.find(file), std::string::npos) << error;
  EXPECT_NE(error.find("bones.root.drawOrder"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Orders, ContentFaultFigureSkeleton,
                         ::testing::Values("1e300", "-1e300", "2147483648", "-2147483649.5"));

TEST(ContentFaultFigureSkeleton, DrawOrdersAnIntHoldsStillLoad) {
  for (const auto& [text, order] :
       {std::pair{"2147483647", 2147483647}, std::pair{"-2147483648", -2147483647 - 1},
        std::pair{"2.75", 2}}) {
    const std::string file = WriteLook(text);
    std::string error;
    const auto skeleton = FigureSkeleton::Load(file, &error);
    ASSERT_NE(skeleton, nullptr) << text << ": " << error;
    ASSERT_EQ(skeleton->bones.size(), 1u);
    EXPECT_EQ(skeleton->bones[0].drawOrder, order) << text;
  }
}

}  // namespace
