/*
 * Checks the static helpers for scene objects, colours, vectors and containers, mostly against
 * literal expected values. Tests that need scene objects build their own HeadlessRunner and create
 * parents before children, so no scene passes from one test to another. The hex colour parser has
 * two parameterised suites, one for accepted and one for rejected texts; both start a LogCapture
 * before the call, because whether an error line was logged is part of the result. CaseName builds
 * the test names of both suites from their parameter texts.
 */
#include "base/static/static_variable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "base/static/color_extensions.h"
#include "base/static/html_color.h"
#include "base/static/linq_extensions.h"
#include "base/static/vector_extensions.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"

namespace {

using engine::Color;
using engine::SceneObject;

TEST(StaticVariable, SaveFileNames) {
  EXPECT_EQ(StaticVariable::DATA_PLAYER, "player.data");
  EXPECT_EQ(StaticVariable::DATA_SOUND, "sound.data");
}

// The child's state is derived: switching the parent off makes the child inactive while the
// child's own flag stays on. Null counts as inactive.
TEST(StaticVariable, IsActiveFollowsTheHierarchy) {
  engine::HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("Parent");
  auto& child = runner.GetScene().CreateObject("Child", &parent);
  EXPECT_FALSE(StaticVariable::IsActive(nullptr));
  EXPECT_TRUE(StaticVariable::IsActive(&child));
  parent.SetActive(false);
  EXPECT_FALSE(StaticVariable::IsActive(&child));
  EXPECT_TRUE(child.ActiveSelf());
}

// Show must set the flag even while the parent hides the child. The flag then takes effect when
// the parent is switched on, without a second Show.
TEST(StaticVariable, ShowUnderAnInactiveParentSetsTheOwnFlagOnly) {
  engine::HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("Parent");
  auto& child = runner.GetScene().CreateObject("Child", &parent);
  child.SetActive(false);
  parent.SetActive(false);
  StaticVariable::Show(&child);
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(StaticVariable::IsActive(&child));
  parent.SetActive(true);
  EXPECT_TRUE(StaticVariable::IsActive(&child));
}

TEST(StaticVariable, HideActsOnlyWhenActiveInTheHierarchy) {
  engine::HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("Parent");
  auto& child = runner.GetScene().CreateObject("Child", &parent);
  parent.SetActive(false);
  StaticVariable::Hide(&child);  // already invisible: its own flag stays on
  EXPECT_TRUE(child.ActiveSelf());
  // The same Hide call now clears the flag, because the child is active in the hierarchy once its
  // parent is on.
  parent.SetActive(true);
  StaticVariable::Hide(&child);
  EXPECT_FALSE(child.ActiveSelf());
  StaticVariable::SetActive(&child, true);
  EXPECT_TRUE(child.ActiveSelf());
  StaticVariable::SetActive(&parent, false);
  EXPECT_FALSE(parent.ActiveSelf());
  // Null is accepted by the three setters; getting past these calls without a crash is the check.
  StaticVariable::Show(nullptr);
  StaticVariable::Hide(nullptr);
  StaticVariable::SetActive(nullptr, true);
}

// Root has the children A, B and a second A, in that order. The first A holds a Deep, and B holds
// another Deep with Leaf below it. The repeated names make the search order visible.
TEST(StaticVariable, ChildLookups) {
  engine::HeadlessRunner runner;
  auto& scene = runner.GetScene();
  auto& root = scene.CreateObject("Root");
  auto& a = scene.CreateObject("A", &root);
  auto& b = scene.CreateObject("B", &root);
  auto& deepInA = scene.CreateObject("Deep", &a);
  auto& deepInB = scene.CreateObject("Deep", &b);
  auto& leaf = scene.CreateObject("Leaf", &deepInB);
  auto& sameName = scene.CreateObject("A", &root);  // a second direct child named A

  EXPECT_EQ(StaticVariable::FindChildByParent(&root, "A"), &a);
  // With two direct children of the same name, the one created first is found.
  EXPECT_NE(StaticVariable::FindChildByParent(&root, "A"), &sameName);
  // Deep is a grandchild, and this lookup stops at direct children.
  EXPECT_EQ(StaticVariable::FindChildByParent(&root, "Deep"), nullptr);
  EXPECT_EQ(StaticVariable::FindChildByParent(nullptr, "A"), nullptr);
  EXPECT_TRUE(StaticVariable::IsChild(&root, "B"));
  EXPECT_FALSE(StaticVariable::IsChild(&root, "Leaf"));
  EXPECT_FALSE(StaticVariable::IsChild(nullptr, "B"));

  // Path lookup first, then depth first in child order.
  EXPECT_EQ(StaticVariable::FindChildByRecursion(&root, "B/Deep"), &deepInB);
  // A comes before B, so the bare name gives the Deep in A, while the path above reaches the one
  // in B.
  EXPECT_EQ(StaticVariable::FindChildByRecursion(&root, "Deep"), &deepInA);
  // Leaf lies under B's Deep, so the search has to go on after A's branch turns up nothing.
  EXPECT_EQ(StaticVariable::FindChildByRecursion(&root, "Leaf"), &leaf);
  EXPECT_EQ(StaticVariable::FindChildByRecursion(&root, "Missing"), nullptr);
  EXPECT_EQ(StaticVariable::FindChildByRecursion(&root, ""), nullptr);
  EXPECT_EQ(StaticVariable::FindChildByRecursion(nullptr, "A"), nullptr);
}

TEST(StaticVariable, PositionIsTheWorldPositionInTheXYPlane) {
  engine::HeadlessRunner runner;
  auto& parent = runner.GetScene().CreateObject("Parent");
  parent.localPosition = {10, 20, 5};
  parent.localScale = {2, 2, 2};
  auto& child = runner.GetScene().CreateObject("Child", &parent);
  child.localPosition = {1, -1, 3};
  // The parent's scale applies before its offset: x is 10 + 2 * 1 = 12 and y is 20 + 2 * -1 = 18.
  // The depth is dropped.
  EXPECT_EQ(StaticVariable::position(&child), (engine::Vec2{12, 18}));
  EXPECT_EQ(StaticVariable::position(nullptr), (engine::Vec2{0, 0}));
}

TEST(StaticVariable, IsFound) {
  const std::vector<std::string> themes{"Normal", "Horror"};
  EXPECT_TRUE(StaticVariable::IsFound(themes, std::string("Horror")));
  EXPECT_FALSE(StaticVariable::IsFound(themes, std::string("Battle")));
  // A plain array has to work as well as a vector.
  const int numbers[] = {1, 2, 3};
  EXPECT_TRUE(StaticVariable::IsFound(numbers, 3));
  EXPECT_FALSE(StaticVariable::IsFound(std::vector<int>{}, 3));
}

// Test names from a text: its letters and digits, "Empty" for none, unique by index.
std::string CaseName(size_t index, const std::string& text) {
  // GoogleTest needs unique names of letters, digits and underscores. The index keeps texts apart
  // that clean to the same letters: "#FF0000" at index 4 becomes "Case4_FF0000".
  std::string name = "Case" + std::to_string(index) + "_";
  // The cast matters because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return text.empty() ? name + "Empty" : name;
}

struct ColorCase {
  const char* hex;
  Color expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColorCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os) {
  *os << '"' << c.hex << '"';
}

class ToColor : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ToColor, ParsesHexForms) {
  engine::LogCapture logs;
  const Color got = StaticVariable::toColor(GetParam().hex);
  // Channels are compared one by one, which allows for float rounding and shows which channel is
  // off.
  EXPECT_FLOAT_EQ(got.r, GetParam().expected.r);
  EXPECT_FLOAT_EQ(got.g, GetParam().expected.g);
  EXPECT_FLOAT_EQ(got.b, GetParam().expected.b);
  EXPECT_FLOAT_EQ(got.a, GetParam().expected.a);
  // An accepted text must not log anything.
  EXPECT_TRUE(logs.Lines().empty());
}

// Short forms double each digit: F80 reads as FF 88 00, which is 255, 136, 0. A fourth digit is
// the alpha, so the last 8 of F808 gives 136. Upper and lower case give the same colour.
INSTANTIATE_TEST_SUITE_P(Forms, ToColor,
                         ::testing::Values(ColorCase{"FF8000", Color::FromBytes(255, 128, 0)},
                                           ColorCase{"ff8000", Color::FromBytes(255, 128, 0)},
                                           ColorCase{"F80", Color::FromBytes(255, 136, 0)},
                                           ColorCase{"F808", Color::FromBytes(255, 136, 0, 136)},
                                           ColorCase{"11223344",
                                                     Color::FromBytes(0x11, 0x22, 0x33, 0x44)},
                                           ColorCase{"000000", Color::Black()}),
                         [](const auto& info) { return CaseName(info.index, info.param.hex); });

// The rejected texts include wrong lengths (5 and 7 digits), a right length with letters that are
// not hex digits, and a text that already has its "#" and so ends up with two.
class ToColorInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(ToColorInvalid, LogsTheErrorAndGivesWhite) {
  engine::LogCapture logs;
  const std::string hex = GetParam();
  EXPECT_EQ(StaticVariable::toColor(hex), Color::White());
  // The message quotes the text as it was passed in, without the added "#". Together with the line
  // count below, this allows exactly one log line.
  EXPECT_EQ(logs.Count(engine::LogLevel::Error, "Invalid hexadecimal color value: " + hex), 1);
  EXPECT_EQ(logs.Lines().size(), 1u);
}

// Colour names parse as HTML names only without the "#" toColor puts in front.
INSTANTIATE_TEST_SUITE_P(Texts, ToColorInvalid,
                         ::testing::Values("zz", "", "12345", "GG0000", "#FF0000", "red",
                                           "FF00000"),
                         [](const auto& info) { return CaseName(info.index, info.param); });

// Names match in any letter case but must match as a whole, so "reddish" is refused although it
// starts with "red". After a "#" a name is not accepted.
TEST(HtmlColor, NamesAndForms) {
  EXPECT_EQ(HtmlColor::TryParse("red"), Color::FromBytes(255, 0, 0));
  EXPECT_EQ(HtmlColor::TryParse("Teal"), Color::FromBytes(0, 128, 128));
  EXPECT_EQ(HtmlColor::TryParse("LIGHTBLUE"), Color::FromBytes(0xAD, 0xD8, 0xE6));
  EXPECT_EQ(HtmlColor::TryParse("#0000ff"), Color::FromBytes(0, 0, 255));
  EXPECT_FALSE(HtmlColor::TryParse("#red").has_value());
  EXPECT_FALSE(HtmlColor::TryParse("reddish").has_value());
  EXPECT_FALSE(HtmlColor::TryParse("#").has_value());
  EXPECT_FALSE(HtmlColor::TryParse("").has_value());
}

TEST(VectorExtensions, ReplaceAndAdd) {
  constexpr engine::Vec2 v2{1, 2};
  constexpr engine::Vec3 v3{1, 2, 3};
  // Proves that WithX can run at compile time; the next check makes the same call in an ordinary
  // expression.
  static_assert(VectorExtensions::WithX(v2, 9) == engine::Vec2{9, 2});
  EXPECT_EQ(VectorExtensions::WithX(v2, 9), (engine::Vec2{9, 2}));
  EXPECT_EQ(VectorExtensions::WithY(v2, 9), (engine::Vec2{1, 9}));
  EXPECT_EQ(VectorExtensions::WithY(v3, 9), (engine::Vec3{1, 9, 3}));
  EXPECT_EQ(VectorExtensions::WithZ(v3, 9), (engine::Vec3{1, 2, 9}));
  EXPECT_EQ(VectorExtensions::WithXY(v3, 7, 8), (engine::Vec3{7, 8, 3}));
  EXPECT_EQ(VectorExtensions::AddX(v3, 0.5f), (engine::Vec3{1.5f, 2, 3}));
  // Adding a negative amount subtracts: 2 + -2 gives 0.
  EXPECT_EQ(VectorExtensions::AddY(v3, -2), (engine::Vec3{1, 0, 3}));
}

TEST(ColorExtensions, WithAlphaKeepsTheColour) {
  const Color c{0.1f, 0.2f, 0.3f, 1};
  EXPECT_EQ(ColorExtensions::WithAlpha(c, 0.25f), (Color{0.1f, 0.2f, 0.3f, 0.25f}));
}

TEST(LinqExtensions, ForChildVisitsDirectChildrenInOrder) {
  engine::HeadlessRunner runner;
  auto& root = runner.GetScene().CreateObject("Root");
  auto& a = runner.GetScene().CreateObject("A", &root);
  runner.GetScene().CreateObject("Grandchild", &a);
  runner.GetScene().CreateObject("B", &root);
  runner.GetScene().CreateObject("C", &root);
  std::vector<std::string> names;
  // Destroying A inside the callback must not make the loop skip B or C. The name is recorded
  // before Destroy, so the list does not depend on the object still being there.
  LinqExtensions::ForChild(&root, [&](SceneObject* child) {
    names.push_back(child->Name());
    if (child->Name() == "A") runner.GetScene().Destroy(child);  // safe while iterating
  });
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  // The destroyed child leaves the count at once: three children less A is two.
  EXPECT_EQ(root.ChildCount(), 2u);
  LinqExtensions::ForChild(nullptr, [&](SceneObject*) { ADD_FAILURE(); });
}

TEST(LinqExtensions, ForEachAndSimpleForEachRunInOrder) {
  std::vector<int> values{3, 1, 2};
  std::vector<int> seen;
  LinqExtensions::ForEach(values, [&](int v) { seen.push_back(v); });
  LinqExtensions::ForEach(&values, [&](int v) { seen.push_back(v * 10); });
  // The callback takes a reference, so the vector itself changes, 3 to 103. The values in `seen`
  // were copied earlier and stay as they were.
  LinqExtensions::SimpleForEach(values, [&](int& v) { v += 100; });
  // A null vector pointer counts as nothing to visit, so the callback must not run.
  std::vector<int>* missing = nullptr;
  LinqExtensions::ForEach(missing, [&](int) { ADD_FAILURE(); });
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2, 30, 10, 20}));
  EXPECT_EQ(values, (std::vector<int>{103, 101, 102}));
}

}  // namespace
