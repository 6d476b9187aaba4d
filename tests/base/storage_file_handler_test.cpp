/*
 * Tests saving and loading through FileHandler, and its two helpers that cut up JSON-like text.
 * The tests that touch files first create a storage_test::Env, whose directory is where
 * FileHandler places bare file names. They plant input with WriteText or a FileHandler save, then
 * check the text on disk or what FileHandler reads back. The Between and GetDict tests work on
 * strings alone and need no Env.
 */
#include <gtest/gtest.h>

#include "base/json/file_handler.h"
#include "base/storage/sound_serializable.h"
#include "engine/platform/log.h"
#include "storage_test_env.h"

namespace {

TEST(FileHandler, GetPathIsTheDataDirectoryAndName) {
  storage_test::Env env;
  EXPECT_EQ(FileHandler::GetPath("a.json"), env.Dir().string() + "/a.json");
}

TEST(FileHandler, ReadListFromJsonOfEmptyObjectIsEmpty) {
  storage_test::Env env;
  storage_test::WriteText(env.Dir() / "list.json", "{}");
  EXPECT_TRUE(FileHandler::ReadListFromJSON<int>("list.json").empty());
  // A file of no length is not valid JSON, so it has to be told apart from malformed text, which
  // throws.
  storage_test::WriteText(env.Dir() / "list.json", "");
  EXPECT_TRUE(FileHandler::ReadListFromJSON<int>("list.json").empty());
  EXPECT_TRUE(FileHandler::ReadListFromJSON<int>("missing.json").empty());
}

TEST(FileHandler, ListsRoundTripThroughTheDataWrapper) {
  storage_test::Env env;
  engine::LogCapture log;
  FileHandler::SaveToJSON(std::vector<int>{3, 1, 2}, "list.json");
  // The exact text is checked: the list sits under the key "Data", without spaces.
  EXPECT_EQ(storage_test::ReadText(env.Dir() / "list.json"), R"({"Data":[3,1,2]})");
  EXPECT_TRUE(log.Contains(FileHandler::GetPath("list.json")));
  EXPECT_EQ(FileHandler::ReadListFromJSON<int>("list.json"), (std::vector<int>{3, 1, 2}));
}

TEST(FileHandler, ValuesRoundTripAndEmptyFilesGiveDefaults) {
  storage_test::Env env;
  SoundSerializable sound;
  sound.isVibrate = false;
  FileHandler::SaveToJSON(sound, "sound.json");
  EXPECT_EQ(FileHandler::ReadFromJSON<SoundSerializable>("sound.json"), sound);
  // Replaces the record saved above, so the fields missing from the object must come from the
  // defaults.
  storage_test::WriteText(env.Dir() / "sound.json", "{}");
  EXPECT_EQ(FileHandler::ReadFromJSON<SoundSerializable>("sound.json"), SoundSerializable{});
  EXPECT_EQ(FileHandler::ReadFromJSON<SoundSerializable>("absent.json"), SoundSerializable{});
}

TEST(FileHandler, MalformedJsonThrows) {
  storage_test::Env env;
  // The text breaks off inside the array. Unlike an empty or absent file, this must not pass as an
  // empty list.
  storage_test::WriteText(env.Dir() / "bad.json", "{\"Data\":[1,");
  EXPECT_THROW((void)FileHandler::ReadListFromJSON<int>("bad.json"), nlohmann::json::exception);
}

TEST(FileHandler, SaveFileLogsThePathAndWrites) {
  storage_test::Env env;
  engine::LogCapture log;
  FileHandler::SaveFile("hello", "note.txt");
  EXPECT_EQ(FileHandler::ReadFile(FileHandler::GetPath("note.txt")), "hello");
  EXPECT_TRUE(log.Contains(FileHandler::GetPath("note.txt")));
  // WriteFile takes a full path where SaveFile takes a bare name. "hi" is shorter than "hello", so
  // a write that failed to truncate would read back as "hillo".
  FileHandler::WriteFile(FileHandler::GetPath("note.txt"), "hi");
  EXPECT_EQ(FileHandler::ReadFile(FileHandler::GetPath("note.txt")), "hi");
}

TEST(FileHandler, ReadOfAMissingFileIsEmptyAndWriteErrorsNameTheFile) {
  storage_test::Env env;
  EXPECT_EQ(FileHandler::ReadFile((env.Dir() / "none").string()), "");
  // The parent directories do not exist, so the write must fail instead of creating them.
  const std::string bad = (env.Dir() / "no" / "such" / "dir.txt").string();
  try {
    FileHandler::WriteFile(bad, "x");
    FAIL() << "no error";
  } catch (const FileHandlerError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

struct BetweenCase {
  const char* text;
  const char* first;
  const char* last;
  const char* expected;
};

class FileHandlerBetween : public ::testing::TestWithParam<BetweenCase> {};

TEST_P(FileHandlerBetween, CutsTheCleanedText) {
  EXPECT_EQ(FileHandler::Between(GetParam().text, GetParam().first, GetParam().last),
            GetParam().expected);
}

// Cleaning takes out quotes, spaces, tabs and line breaks, so "[ x y ]" gives "xy". The cut ends
// at the first closing marker after the opening one: "a(b)c(d)" gives "b". A closing marker that
// comes before the opening one gives an empty result.
INSTANTIATE_TEST_SUITE_P(Texts, FileHandlerBetween,
                         ::testing::Values(BetweenCase{"{\"a\": 1,\n\t\"b\" :  2}", "{", "}",
                                                       "a:1,b:2"},
                                           BetweenCase{"key=[ x y ]", "[", "]", "xy"},
                                           BetweenCase{"a(b)c(d)", "(", ")", "b"},
                                           BetweenCase{"no markers", "[", "]", ""},
                                           BetweenCase{"]before[", "[", "]", ""}));

// Commas separate pieces and colons split key from value. The empty piece between two commas is
// skipped, ":c:4" still pairs c with 4, "odd" has no value and is dropped, and a:3 replaces a:1.
TEST(FileHandler, GetDictPairsPiecesAndLaterKeysWin) {
  const auto dict = FileHandler::GetDict("a:1,b:2,,a:3,:c:4,odd");
  EXPECT_EQ(dict, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}, {"c", "4"}}));
  EXPECT_TRUE(FileHandler::GetDict("").empty());
}

}  // namespace
