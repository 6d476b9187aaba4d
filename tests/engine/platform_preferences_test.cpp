/*
 * Checks that Preferences keeps typed values in memory and moves them to and from a JSON file.
 * Changes reach the disk on Save or when the engine shuts down, so most tests write with one
 * object and read with a new one. Missing folders and damaged files are covered through the log
 * lines they produce.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "platform_test_support.h"

namespace engine {
namespace {

// Binary mode keeps the bytes exact, which the comparison of damaged files needs.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(Preferences, ValuesSurviveSaveAndReload) {
  auto file = testing::FreshTestDir() / "prefs.json";
  // Save does not create missing folders, so the test has to make the parent first.
  std::filesystem::create_directories(file.parent_path());
  {
    Preferences prefs(file);
    prefs.SetInt("Data", 1);
    prefs.SetInt("session_count", -7);
    prefs.SetFloat("volume", 0.25f);
    prefs.SetString("name", "Nhạc sĩ");
    ASSERT_TRUE(prefs.Save());
  }
  Preferences reloaded(file);
  EXPECT_EQ(reloaded.GetInt("Data"), 1);
  EXPECT_EQ(reloaded.GetInt("session_count"), -7);
  EXPECT_FLOAT_EQ(reloaded.GetFloat("volume"), 0.25f);
  EXPECT_EQ(reloaded.GetString("name"), "Nhạc sĩ");
}

TEST(Preferences, MissingKeysAndOtherTypesAnswerTheDefault) {
  Preferences prefs(testing::FreshTestDir() / "prefs.json");
  EXPECT_FALSE(prefs.HasKey("Data"));
  EXPECT_EQ(prefs.GetInt("Data", 5), 5);
  prefs.SetString("Data", "one");
  EXPECT_TRUE(prefs.HasKey("Data"));
  // A stored string is not converted to a number: the key exists, yet the getter returns the
  // caller's default. The same holds the other way round for an integer read as a string.
  EXPECT_EQ(prefs.GetInt("Data", 5), 5);
  EXPECT_FLOAT_EQ(prefs.GetFloat("Data", 2.5f), 2.5f);
  prefs.SetInt("n", 3);
  EXPECT_EQ(prefs.GetString("n", "x"), "x");
}

TEST(Preferences, DeleteKeyAndDeleteAll) {
  auto file = testing::FreshTestDir() / "prefs.json";
  std::filesystem::create_directories(file.parent_path());
  Preferences prefs(file);
  prefs.SetInt("a", 1);
  prefs.SetInt("b", 2);
  prefs.DeleteKey("a");
  // Deleting a key that does not exist must do no harm.
  prefs.DeleteKey("never-there");
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_EQ(prefs.GetInt("b"), 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(Preferences(file).HasKey("a"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("b"));
  // DeleteAll changes memory only; the file loses its keys with this Save.
  ASSERT_TRUE(prefs.Save());
  EXPECT_FALSE(Preferences(file).HasKey("b"));
}

TEST(Preferences, SaveReplacesTheFileAndLeavesNoTemporaries) {
  auto dir = testing::FreshTestDir();
  auto file = dir / "prefs.json";
  WriteAll(file, R"({"old": 1})");
  Preferences prefs(file);
  prefs.SetInt("new", 2);
  ASSERT_TRUE(prefs.Save());
  auto json = nlohmann::json::parse(ReadAll(file));
  // A key this object never touched has to survive the rewrite.
  EXPECT_EQ(json["old"], 1);
  EXPECT_EQ(json["new"], 2);
  // One entry means that only prefs.json remains, with no temporary file beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Preferences, SaveIntoMissingDirFailsWithErrorNamingTheFile) {
  auto file = testing::FreshTestDir() / "no-such-dir" / "prefs.json";
  Preferences prefs(file);
  prefs.SetInt("a", 1);
  // Capturing starts after construction, so the single expected line can only come from the failed
  // Save.
  LogCapture capture;
  EXPECT_FALSE(prefs.Save());
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(capture.Contains(file.string()));
}

class CorruptPreferences : public ::testing::TestWithParam<std::string> {};

TEST_P(CorruptPreferences, StartEmptyKeepTheBadBytesAndWarn) {
  auto file = testing::FreshTestDir() / "prefs.json";
  WriteAll(file, GetParam());
  LogCapture capture;
  Preferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("a"));
  EXPECT_EQ(capture.Count(LogLevel::Warning, "[Preferences] Corrupt preferences file " +
                                                 file.string() + ": starting empty, kept as " +
                                                 file.string() + ".corrupt"),
            1);
  // The damaged content must be kept byte for byte under the new name, so that it can still be
  // recovered by hand.
  EXPECT_EQ(ReadAll(file.string() + ".corrupt"), GetParam());
  // After the bad file is moved aside the object works normally, and its next Save writes a
  // readable file.
  prefs.SetInt("a", 4);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(Preferences(file).GetInt("a"), 4);
}

// The first is cut-off JSON; the second is valid JSON but an array, not an object. The third
// starts with a NUL byte, so its length of 10 is given explicitly, since a plain C string would
// end there.
INSTANTIATE_TEST_SUITE_P(Files, CorruptPreferences,
                         ::testing::Values(std::string(R"({"a": 1)"), std::string("[1, 2]"),
                                           std::string("\x00\xff garbage", 10), std::string("")));

TEST(Preferences, EngineShutdownSavesUnsavedChanges) {
  auto file = testing::FreshTestDir() / "prefs.json";
  std::filesystem::create_directories(file.parent_path());
  {
    HeadlessRunner runner;
    auto& prefs = runner.GetEngine().AddService<Preferences>(file);
    ASSERT_EQ(runner.GetEngine().GetService<Preferences>(), &prefs);
    prefs.SetInt("rating_finish", 1);
    runner.Frames(1);
    // Neither the setter nor a frame writes the file, so the value found after the scope was saved
    // during shutdown.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  EXPECT_EQ(Preferences(file).GetInt("rating_finish"), 1);
}

}  // namespace
}  // namespace engine
