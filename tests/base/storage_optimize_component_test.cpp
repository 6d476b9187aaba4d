/*
 * Checks how values of mixed types are joined into one string, and that no text carries over from
 * one call to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "base/storage/optimize_component.h"

namespace {

TEST(OptimizeComponent, ConcatenatesThePiecesTextsSkippingAbsentOnes) {
  const char* missing = nullptr;
  std::optional<int> none;
  std::unique_ptr<std::string> empty;
  auto word = std::make_unique<std::string>("ptr");
  // Null pointers and empty optionals add nothing, so the pieces are "a", "1", "2.5", "7", "ptr",
  // "True" and "z"; a bool prints as a capitalised word.
  EXPECT_EQ(OptimizeComponent::GetStringOptimize("a", 1, missing, 2.5, none, std::optional<int>(7),
                                                 empty, word, true, std::string("z")),
            "a12.57ptrTruez");
  EXPECT_EQ(OptimizeComponent::GetStringOptimize(), "");
}

TEST(OptimizeComponent, EachCallStartsFromAnEmptyBuilder) {
  EXPECT_EQ(OptimizeComponent::AddString("ab", "cd"), "abcd");
  EXPECT_EQ(OptimizeComponent::AddStringOptimize("ab", "cd"), "ab, cd");
  const std::vector<std::string> pieces{"x", "", "y"};
  EXPECT_EQ(OptimizeComponent::GetStringOptimize(pieces), "xy");
  EXPECT_EQ(OptimizeComponent::GetStringOptimize("only"), "only");
}

}  // namespace
