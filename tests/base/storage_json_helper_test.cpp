/*
 * Checks two JSON helpers that convert between text and typed values. One form keeps an array
 * under a "Data" key, the other reads a bare value or array, and malformed text surfaces as an
 * nlohmann exception.
 */
#include <gtest/gtest.h>

#include "base/json/json_helper.h"
#include "base/json/static_json_helper.h"
#include "base/storage/character_unlock_data.h"

namespace {

TEST(JsonHelper, ToJsonWrapsTheArrayAsData) {
  EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{1, 2}), R"({"Data":[1,2]})");
  EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"Data":[]})");
  EXPECT_EQ(JsonHelper::ToJson(std::vector<std::string>{"a"}, true),
            "{\n    \"Data\": [\n        \"a\"\n    ]\n}");
}

TEST(JsonHelper, FromJsonReadsTheDataArray) {
  const auto unlocks =
      JsonHelper::FromJson<CharacterUnlockData>(R"({"Data":[{"Time":"t","Id":"x"},{"Id":"y"}]})");
  ASSERT_EQ(unlocks.size(), 2u);
  EXPECT_EQ(unlocks[0].Id, "x");
  EXPECT_EQ(unlocks[0].Time, "t");
  // The second element has no "Time" key, so the field keeps its empty default instead of failing
  // the whole array.
  EXPECT_EQ(unlocks[1].Time, "");
  EXPECT_TRUE(JsonHelper::FromJson<int>("{}").empty());
  const std::vector<int> values{4, 5, 6};
  EXPECT_EQ(JsonHelper::FromJson<int>(JsonHelper::ToJson(values)), values);
}

TEST(JsonHelper, GetJsonWrapsABareValueOrArray) {
  EXPECT_EQ(JsonHelper::getJson<int>("42"), 42);
  EXPECT_EQ(JsonHelper::getJson<CharacterUnlockData>(R"({"Id":"a","Time":"b"})").Time, "b");
  EXPECT_EQ(JsonHelper::getJsonArray<std::string>(R"(["a","b"])"),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_THROW((void)JsonHelper::getJsonArray<int>("[1,"), nlohmann::json::exception);
}

TEST(StaticJsonHelper, GetJsonArrayWrapsAsArray) {
  EXPECT_EQ(StaticJsonHelper::getJsonArray<int>("[3, 4]"), (std::vector<int>{3, 4}));
  EXPECT_THROW((void)StaticJsonHelper::getJsonArray<int>("{\"a\":1}"), nlohmann::json::exception);
}

// The word is removed from the raw text before parsing, so keys are affected as well as values:
// "Iderror" is read as "Id".
TEST(StaticJsonHelper, GetJsonDeletesEveryErrorFirst) {
  EXPECT_EQ(StaticJsonHelper::getJson<std::string>(R"("okerror")"), "ok");
  EXPECT_EQ(
      StaticJsonHelper::getJson<CharacterUnlockData>(R"({"Iderror":"a","Timeerror":"b"})").Time,
      "b");
  // Removal is a single pass. Taking the inner "error" out of "errerroror" joins "err" and "or"
  // into a new "error", which stays.
  EXPECT_EQ(StaticJsonHelper::RemoveAll("errerroror error", "error"), "error ");
}

}  // namespace
