/*
 * Checks what reaches the disk from the log: lines filtered by level, stripped of markup and
 * rotated by size, and the report left behind by a fatal signal. The file tests log inside a block
 * that owns the LogFile and read the text after it, once the file is closed. The report is first
 * written by a direct call, then through real signals in a child process. The log and the crash
 * handler are shared by the whole process, while each scratch folder belongs to one test.
 */
#include "engine/platform/log_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "engine/platform/crash_report.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Emptied at the start rather than the end, so a test never sees old files and its own stay behind
// for inspection.
fs::path Scratch(const std::string& name) {
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "log_file" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that cannot be opened reads as an empty string, so a check that a text is absent proves
// something only beside one that another is present.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, WritesEveryLineAtOrAboveItsLevel) {
  const fs::path dir = Scratch("levels") / "nested";
  Log::SetConsoleEnabled(false);
  {
    auto file = LogFile::Open(dir, {.minimum = LogLevel::Warning});
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Path(), dir / "loopstage.log");
    Log::Info("an info line");
    Log::Success("a success line");
    Log::Warning("a warning line");
    Log::Error("an error line {}", 42);
  }
  // The LogFile went out of scope above, so this line has nowhere to go in the file.
  Log::Info("after the file closed");
  const std::string text = ReadAll(dir / "loopstage.log");
  EXPECT_EQ(text.find("an info line"), std::string::npos);
  EXPECT_EQ(text.find("a success line"), std::string::npos);
  EXPECT_NE(text.find("warning a warning line"), std::string::npos);
  // Level names are padded to seven characters, the length of warning, so error is followed by
  // three spaces.
  EXPECT_NE(text.find("error   an error line 42"), std::string::npos);
  EXPECT_EQ(text.find("after the file closed"), std::string::npos);
}

TEST(LogFile, HoldsTheTextsWithoutTheirColourMarkup) {
  const fs::path dir = Scratch("markup");
  Log::SetConsoleEnabled(false);
  {
    auto file = LogFile::Open(dir);
    ASSERT_NE(file, nullptr);
    Log::Success("<color=green>Mode_Beat_1</color>");
  }
  const std::string text = ReadAll(dir / "loopstage.log");
  EXPECT_NE(text.find("success Mode_Beat_1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("<color"), std::string::npos) << text;
}

TEST(LogFile, RotatesAndKeepsABoundedNumberOfFiles) {
  const fs::path dir = Scratch("rotate");
  Log::SetConsoleEnabled(false);
  {
    auto file = LogFile::Open(dir, {.maxBytes = 2000, .maxFiles = 2});
    ASSERT_NE(file, nullptr);
    // At 31 characters or more each, 200 lines exceed the 6000 bytes that three files of 2000 can
    // hold, so the oldest lines have to be thrown away.
    for (int i = 0; i < 200; ++i) Log::Info("line number {} of a long session", i);
  }
  EXPECT_TRUE(fs::exists(dir / "loopstage.log"));
  EXPECT_TRUE(fs::exists(dir / "loopstage.1.log"));
  // maxFiles counts the numbered files and not the live one: with 2 there are three files in all.
  EXPECT_TRUE(fs::exists(dir / "loopstage.2.log"));
  EXPECT_FALSE(fs::exists(dir / "loopstage.3.log"));
  for (const auto& entry : fs::directory_iterator(dir)) EXPECT_LE(entry.file_size(), 2000u);
  EXPECT_NE(ReadAll(dir / "loopstage.log").find("line number 199 of"), std::string::npos);
}

TEST(LogFile, AFolderThatCannotBeMadeIsAWarning) {
  const fs::path dir = Scratch("blocked");
  // A regular file stands where the folder would go, so the folder cannot be created.
  std::ofstream(dir / "file") << "x";
  LogCapture log;
  Log::SetConsoleEnabled(false);
  EXPECT_EQ(LogFile::Open(dir / "file"), nullptr);
  EXPECT_TRUE(log.Contains("[LogFile] cannot open " + (dir / "file" / "loopstage.log").string()));
}

struct LevelName {
  const char* name;
  // Empty when the name must be refused; matching is case-sensitive, so WARNING is.
  std::optional<LogLevel> level;
};

class LogLevelNames : public ::testing::TestWithParam<LevelName> {};

TEST_P(LogLevelNames, ParseAsTheCommandLineTakesThem) {
  EXPECT_EQ(LogLevelFromString(GetParam().name), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(
    Names, LogLevelNames,
    ::testing::Values(LevelName{"info", LogLevel::Info}, LevelName{"warning", LogLevel::Warning},
                      LevelName{"error", LogLevel::Error}, LevelName{"success", LogLevel::Success},
                      LevelName{"WARNING", std::nullopt}, LevelName{"", std::nullopt},
                      LevelName{"debug", std::nullopt}));

TEST(LogLevels, RankSuccessWithInfo) {
  // The first argument is the line's level, the second the minimum. Success counts as Info, which
  // is why a minimum of Warning drops it.
  EXPECT_TRUE(AtLeast(LogLevel::Success, LogLevel::Info));
  EXPECT_FALSE(AtLeast(LogLevel::Success, LogLevel::Warning));
  EXPECT_TRUE(AtLeast(LogLevel::Error, LogLevel::Warning));
  EXPECT_FALSE(AtLeast(LogLevel::Warning, LogLevel::Error));
}

TEST(CrashReport, HoldsTheSignalAndTheLastLines) {
  const fs::path dir = Scratch("report");
  Log::SetConsoleEnabled(false);
  EXPECT_FALSE(CrashReport::Write(SIGSEGV));  // nothing installed yet
  const fs::path path = CrashReport::Install(dir);
  EXPECT_EQ(path.parent_path(), dir);
  EXPECT_EQ(path.filename().string().rfind("crash-", 0), 0u);
  // 40 steps and the warning make 41 lines. The report begins at step 9, so the ring holds 32:
  // steps 9 to 39 and the warning.
  for (int i = 0; i < 40; ++i) Log::Info("step {}", i);
  Log::Warning(std::string(500, 'x'));
  ASSERT_TRUE(CrashReport::Write(SIGSEGV));
  CrashReport::Uninstall();

  const std::string text = ReadAll(path);
  EXPECT_EQ(text.rfind("Loopstage crashed: signal 11 SIGSEGV", 0), 0u) << text;
  // The ring keeps the newest lines in order; older ones and the tail of a long line are gone.
  EXPECT_EQ(text.find("step 8\n"), std::string::npos);
  const size_t first = text.find("step 9\n");
  const size_t last = text.find("step 39\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_NE(text.find("  " + std::string(CrashReport::kLineBytes, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(text.find(std::string(CrashReport::kLineBytes + 1, 'x')), std::string::npos);
}

class CrashReportSignals : public ::testing::TestWithParam<int> {};

TEST_P(CrashReportSignals, AFatalSignalWritesTheReportAndStillKillsTheProcess) {
  // The threadsafe style runs the test binary again for the child, which goes through this test
  // from its start and empties the folder once more before it crashes; the parent reads the folder
  // afterwards.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int signal = GetParam();
  const fs::path dir = Scratch("signal-" + std::to_string(signal));
  // The handler may not swallow the signal: the child has to die of that very signal and not by an
  // ordinary exit.
  EXPECT_EXIT(
      {
        Log::SetConsoleEnabled(false);
        CrashReport::Install(dir);
        Log::Info("the last thing before the crash");
        std::raise(signal);
      },
      ::testing::KilledBySignal(signal), "");
  std::vector<fs::path> reports;
  for (const auto& entry : fs::directory_iterator(dir)) reports.push_back(entry.path());
  ASSERT_EQ(reports.size(), 1u);
  const std::string text = ReadAll(reports.front());
  EXPECT_NE(text.find("signal " + std::to_string(signal) + " "), std::string::npos) << text;
  EXPECT_NE(text.find("  the last thing before the crash\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReportSignals, ::testing::Values(SIGSEGV, SIGABRT, SIGFPE));

}  // namespace
}  // namespace engine
