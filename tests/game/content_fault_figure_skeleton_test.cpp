// A figure look whose bone draw order no int can hold is refused with an error naming the file
// and the field, like any other bad look; orders an int holds still load. A bone whose name,
// draw order, parent, offset or picture has the wrong shape, or an animation track that is no
// list of [time, value] keys, is refused naming that field too.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content_test_support.h"
#include "game/content/figure_skeleton.h"

namespace {

// Puts the text into skeleton.json in the running test's own scratch folder and returns the path
// as the string that error messages are searched for. A second call within one test empties the
// folder first, so only the latest look exists.
std::string WriteText(const std::string& text) {
  const auto file = content_test::ScratchContentDir() / "skeleton.json";
  // The unnamed stream closes at the end of this statement, so the text is on disk before a loader
  // opens the file.
  std::ofstream(file) << text;
  return file.string();
}

// The argument is spliced in without quotes, so 1e300 reaches the loader as a JSON number and not
// as a string.
std::string WriteLook(const std::string& drawOrder) {
  return WriteText(R"({"bones": [{"name": "root", "drawOrder": )" + drawOrder + "}]}");
}

class ContentFaultFigureSkeleton : public ::testing::TestWithParam<const char*> {};

TEST_P(ContentFaultFigureSkeleton, DrawOrderBeyondIntIsRefusedNamingTheField) {
  const std::string file = WriteLook(GetParam());
  std::string error;
  EXPECT_EQ(FigureSkeleton::Load(file, &error), nullptr);
  EXPECT_NE(error.find(file), std::string::npos) << error;
  // Once a bone has a name, the error addresses it by that name; the index form bones[0] is for
  // bones whose name could not be read.
  EXPECT_NE(error.find("bones.root.drawOrder"), std::string::npos) << error;
}

// 2147483648 is one above the largest 32-bit int. -2147483649.5 still lies below the smallest
// after its fraction is dropped, so cutting to a whole number does not rescue it.
INSTANTIATE_TEST_SUITE_P(Orders, ContentFaultFigureSkeleton,
                         ::testing::Values("1e300", "-1e300", "2147483648", "-2147483649.5"));

TEST(ContentFaultFigureSkeleton, DrawOrdersAnIntHoldsStillLoad) {
  // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int, and
  // a wider type would make the three pairs differ. 2.75 must load as 2, so a fraction is cut off
  // and not refused.
  for (const auto& [text, order] :
       {std::pair{"2147483647", 2147483647}, std::pair{"-2147483648", -2147483647 - 1},
        std::pair{"2.75", 2}}) {
    const std::string file = WriteLook(text);
    std::string error;
    const auto skeleton = FigureSkeleton::Load(file, &error);
    // Stops here on a null skeleton, since the lines below dereference it.
    ASSERT_NE(skeleton, nullptr) << text << ": " << error;
    ASSERT_EQ(skeleton->bones.size(), 1u);
    EXPECT_EQ(skeleton->bones[0].drawOrder, order) << text;
  }
}

// The field texts end in a colon and a space, which ties the match to the end of the field path:
// "bones: " is not found in an error about "bones.root.parent: ".
struct BadLook {
  const char* text;
  const char* field;
};

void PrintTo(const BadLook& look, std::ostream* os) {
  *os << look.text;
}

class ContentFaultFigureSkeletonField : public ::testing::TestWithParam<BadLook> {};

TEST_P(ContentFaultFigureSkeletonField, IsRefusedNamingTheFileAndTheField) {
  const std::string file = WriteText(GetParam().text);
  std::string error;
  EXPECT_EQ(FigureSkeleton::Load(file, &error), nullptr);
  EXPECT_NE(error.find(file), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().field), std::string::npos) << error;
}

// The two track cases fail at different depths: [[0]] is a list whose key lacks its value, while 2
// is no list at all. Test names use the case index because JSON text is not a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Looks, ContentFaultFigureSkeletonField,
    ::testing::Values(
        BadLook{R"({"bones": {"name": "root"}})", "bones: "},
        BadLook{R"({"bones": [7]})", "bones[0]: "},
        BadLook{R"({"bones": [{"name": 7, "drawOrder": 1}]})", "bones[0].name: "},
        BadLook{R"({"bones": [{"drawOrder": 1}]})", "bones[0].name: "},
        BadLook{R"({"bones": [{"name": "root", "drawOrder": "3"}]})", "bones.root.drawOrder: "},
        BadLook{R"({"bones": [{"name": "root", "parent": 1}]})", "bones.root.parent: "},
        BadLook{R"({"bones": [{"name": "root", "offset": [1]}]})", "bones.root.offset: "},
        BadLook{R"({"bones": [{"name": "root", "offset": "up"}]})", "bones.root.offset: "},
        BadLook{R"({"bones": [{"name": "root", "image": 5}]})", "bones.root.image: "},
        BadLook{R"({"pixelsPerUnit": "many", "bones": []})", "pixelsPerUnit: "},
        BadLook{R"({"pixelsPerUnit": 0, "bones": []})", "pixelsPerUnit: "},
        BadLook{R"({"bones": [{"name": "root"}], "animations": {"idle": {"duration": "long"}}})",
                "animations.idle.duration: "},
        BadLook{
            R"({"bones": [{"name": "root"}], "animations": {"idle": {"bones": {"root": {"x": [[0]]}}}}})",
            "animations.idle.bones.root.x: "},
        BadLook{
            R"({"bones": [{"name": "root"}], "animations": {"idle": {"bones": {"root": {"scaleY": 2}}}}})",
            "animations.idle.bones.root.scaleY: "}),
    [](const auto& info) { return "look" + std::to_string(info.index); });

}  // namespace
