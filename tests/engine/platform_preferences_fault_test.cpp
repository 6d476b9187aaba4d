// The preferences file under storage faults the save files also meet: a data directory that
// became read-only keeps the last good file and reports the save, and a file replaced by a
// directory is moved aside whole so the next save writes a clean file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../base/storage_fault_injection.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "platform_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PreferencesFault, ReadOnlyDirKeepsTheLastGoodFileAndReportsTheSave) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.json";
  {
    Preferences prefs(file);
    prefs.SetInt("rating_finish", 1);
    ASSERT_TRUE(prefs.Save());
  }
  const std::string good = ReadAll(file);

  storage_fault::ScopedReadOnlyDir readOnly(dir);
  ASSERT_TRUE(readOnly.Holds());
  Preferences prefs(file);
  EXPECT_EQ(prefs.GetInt("rating_finish"), 1);
  prefs.SetInt("rating_finish", 2);
  LogCapture log;
  EXPECT_FALSE(prefs.Save());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_TRUE(log.Contains("[Preferences] Cannot save " + file.string() + ": "));
  EXPECT_EQ(prefs.GetInt("rating_finish"), 2) << "the change stays in memory";
  EXPECT_EQ(ReadAll(file), good);
  EXPECT_TRUE(storage_fault::Leftovers(dir).empty());
}

TEST(PreferencesFault, FileReplacedByADirectoryIsMovedAsideAndTheNextSaveWrites) {
  const fs::path dir = testing::FreshTestDir();
  const fs::path file = dir / "prefs.json";
  fs::create_directories(file);
  std::ofstream(file / "inside.txt") << "kept";

  LogCapture log;
  Preferences prefs(file);
  EXPECT_FALSE(prefs.HasKey("rating_finish"));
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "[Preferences] Corrupt preferences file " + file.string() +
                                       ": starting empty, kept as " + file.string() + ".corrupt"),
      1);
  EXPECT_EQ(ReadAll(file.string() + ".corrupt/inside.txt"), "kept");

  prefs.SetInt("rating_finish", 3);
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Preferences(file).GetInt("rating_finish"), 3);
}

}  // namespace
}  // namespace engine
