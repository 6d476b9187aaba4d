/*
 * Checks which folders the game gets from the environment and the user's folder settings, and that
 * files left in earlier places move to the new ones. Each test builds its own tree under a fresh
 * directory, points the environment into it with ScopedEnv, and only then calls Paths::Defaults().
 * The expected folders are written relative to that tree, so results do not depend on the
 * machine's real home. The folder rules run as a table of cases through one parameterised body;
 * the explicit data directory and the move have tests of their own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include "engine/platform/paths.h"
#include "platform_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

// GLib reads the folders once a process, so each case sets the environment before anything
// asks for a folder; ctest runs every case in a process of its own. Run in one process, the
// cases after the first are skipped rather than read the first one's folders.
bool FirstResolutionInThisProcess() {
  static bool used = false;
  // exchange() returns the old value while setting the flag, so the first call yields true and
  // later ones false. Asking uses up the turn, so a test should ask once, before it resolves
  // anything.
  return !std::exchange(used, true);
}

struct FolderCase {
  const char* name;
  bool xdgBaseDirs;      // XDG_DATA_HOME, XDG_CACHE_HOME and XDG_STATE_HOME set
  const char* userDirs;  // the lines of ~/.config/user-dirs.dirs; nullptr: no such file
  const char* musicEnv;  // XDG_MUSIC_DIR in the environment ("@/x": under the root)
  const char* data;      // the expected folders, under the root
  const char* cache;
  const char* state;
  const char* pictures;
  const char* music;
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.name;
}

class PathsDefaults : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PathsDefaults, FollowTheXdgRules) {
  if (!FirstResolutionInThisProcess()) GTEST_SKIP() << "GLib has read the folders already";
  const FolderCase& c = GetParam();
  const fs::path root = testing::FreshTestDir();
  const fs::path home = root / "home";
  fs::create_directories(home / ".config");
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before Defaults() runs.
  if (c.userDirs) std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
  auto under = [&](const char* p) { return root / p; };
  // "@/session-music" loses its first two characters and becomes root/session-music; keeping the
  // slash would make the path absolute and drop the root. "Songs" has no '@', so this string stays
  // empty and the raw relative value is set below.
  const std::string musicEnv =
      c.musicEnv && c.musicEnv[0] == '@' ? under(c.musicEnv + 2).string() : std::string();
  ScopedEnv setting("LOOPSTAGE_DATA_DIR", nullptr);
  ScopedEnv homeEnv("HOME", home.c_str());
  // With this unset, the configuration folder falls back to $HOME/.config, where the user-dirs
  // file was just written.
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv dataEnv("XDG_DATA_HOME", c.xdgBaseDirs ? under("xdata").c_str() : nullptr);
  ScopedEnv cacheEnv("XDG_CACHE_HOME", c.xdgBaseDirs ? under("xcache").c_str() : nullptr);
  ScopedEnv stateEnv("XDG_STATE_HOME", c.xdgBaseDirs ? under("xstate").c_str() : nullptr);
  ScopedEnv pictures("XDG_PICTURES_DIR", nullptr);
  ScopedEnv music("XDG_MUSIC_DIR",
                  !c.musicEnv ? nullptr : (musicEnv.empty() ? c.musicEnv : musicEnv.c_str()));

  const Paths::Folders folders = Paths::Defaults();
  EXPECT_EQ(folders.data, under(c.data));
  EXPECT_EQ(folders.cache, under(c.cache));
  EXPECT_EQ(folders.state, under(c.state));
  // Screenshots get a Loopstage folder inside the pictures folder, while recordings are expected
  // in the music folder itself.
  EXPECT_EQ(folders.screenshots, under(c.pictures));
  EXPECT_EQ(folders.recordings, under(c.music));
}

constexpr const char* kHomeData = "home/.local/share/loopstage";
constexpr const char* kHomeCache = "home/.cache/loopstage";
constexpr const char* kHomeState = "home/.local/state/loopstage";
// The German folder names differ from the Music and Pictures fallbacks, so a match proves that the
// file was read.
constexpr const char* kUserDirs =
    "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
    "XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";

// The case name ends up in the test name, and through FreshTestDir() in the directory path, so it
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathsDefaults,
    ::testing::Values(
        FolderCase{"xdg_base_dirs", true, nullptr, nullptr, "xdata/loopstage", "xcache/loopstage",
                   "xstate/loopstage", "home/Pictures/Loopstage", "home/Music"},
        FolderCase{"home_only", false, nullptr, nullptr, kHomeData, kHomeCache, kHomeState,
                   "home/Pictures/Loopstage", "home/Music"},
        FolderCase{"user_dirs", false, kUserDirs, nullptr, kHomeData, kHomeCache, kHomeState,
                   "home/Bilder/Loopstage", "home/Musik"},
        FolderCase{"environment_before_user_dirs", false, kUserDirs, "@/session-music", kHomeData,
                   kHomeCache, kHomeState, "home/Bilder/Loopstage", "session-music"},
        FolderCase{"relative_environment_ignored", false, kUserDirs, "Songs", kHomeData, kHomeCache,
                   kHomeState, "home/Bilder/Loopstage", "home/Musik"},
        FolderCase{"disabled_user_dir", false, "XDG_MUSIC_DIR=\"$HOME/\"\n", nullptr, kHomeData,
                   kHomeCache, kHomeState, "home/Pictures/Loopstage", "home/Music"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Paths, ADataDirHoldsTheGamesOwnFolders) {
  const fs::path dir = testing::FreshTestDir() / "nested" / "data";
  // The lambda runs while the list is built, so the variable is already restored when the loop
  // body starts. Both ways of naming the directory must give the same three folders.
  for (const Paths::Folders& folders : {Paths::For(dir), [&] {
                                          ScopedEnv setting("LOOPSTAGE_DATA_DIR", dir.c_str());
                                          return Paths::Defaults();
                                        }()}) {
    EXPECT_EQ(folders.data, dir);
    EXPECT_EQ(folders.cache, dir / "cache");
    EXPECT_EQ(folders.state, dir / "state");
  }
  const Paths paths(dir);
  EXPECT_EQ(paths.PersistentDataPath(), dir);
  EXPECT_EQ(paths.BeatMapDir(), dir / "cache" / "beatmaps");
  EXPECT_EQ(paths.LabelDir(), dir / "cache" / "labels");
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_FALSE(fs::exists(dir / "cache"));  // made by whoever first writes there
}

// An earlier version kept the caches and the log in the data folder and the screenshots beside
// it; they move once, and what the data folder's own files are stays.
TEST(Paths, EarlierFilesMoveOnce) {
  if (!FirstResolutionInThisProcess()) GTEST_SKIP() << "GLib has read the folders already";
  const fs::path root = testing::FreshTestDir();
  ScopedEnv setting("LOOPSTAGE_DATA_DIR", nullptr);
  ScopedEnv dataEnv("XDG_DATA_HOME", (root / "share").c_str());
  ScopedEnv cacheEnv("XDG_CACHE_HOME", (root / "cache").c_str());
  ScopedEnv stateEnv("XDG_STATE_HOME", (root / "state").c_str());
  ScopedEnv pictures("XDG_PICTURES_DIR", (root / "pictures").c_str());
  const Paths::Folders folders = Paths::Defaults();
  const fs::path data = root / "share" / "loopstage";
  // Stops here on a mismatch, because MoveEarlierFiles() would otherwise work on a folder outside
  // this test's tree.
  ASSERT_EQ(folders.data, data);
  const char* earlier[] = {"beatmaps/1.beatmap.json",
                           "labels/a.png",
                           "loopstage.log",
                           "loopstage.1.log",
                           "crash-20261201-101010-7.txt",
                           "prefs.json",
                           "../Screenshot_20261201_90708.png",
                           "../notes.png"};
  // Each file holds its own relative name, so the text found at a destination shows which file
  // arrived. The "../" entries land in root/share, beside the data folder.
  for (const char* file : earlier) {
    fs::create_directories((data / file).parent_path());
    std::ofstream(data / file) << file;
  }

  const auto moves = Paths::MoveEarlierFiles(folders);
  const std::pair<const char*, fs::path> expected[] = {
      {"beatmaps/1.beatmap.json", root / "cache/loopstage/beatmaps/1.beatmap.json"},
      {"labels/a.png", root / "cache/loopstage/labels/a.png"},
      {"loopstage.log", root / "state/loopstage/loopstage.log"},
      {"loopstage.1.log", root / "state/loopstage/loopstage.1.log"},
      {"crash-20261201-101010-7.txt", root / "state/loopstage/crash-20261201-101010-7.txt"},
      {"../Screenshot_20261201_90708.png",
       root / "pictures/Loopstage/Screenshot_20261201_90708.png"},
  };
  // Six of the eight files move; prefs.json and notes.png must not be counted.
  EXPECT_EQ(moves.size(), std::size(expected));
  for (const auto& [file, to] : expected) {
    EXPECT_FALSE(fs::exists(data / file)) << file;
    std::ifstream in(to);
    std::string text;
    // A missing destination leaves the text empty, so the comparison fails for it too.
    std::getline(in, text);
    EXPECT_EQ(text, file) << to;
  }
  EXPECT_TRUE(fs::exists(data / "prefs.json"));
  // notes.png lay beside the screenshot, so this shows that the move picks out screenshots and
  // does not empty the folder.
  EXPECT_TRUE(fs::exists(root / "share" / "notes.png"));
  EXPECT_TRUE(Paths::MoveEarlierFiles(folders).empty());
}

}  // namespace
}  // namespace engine
