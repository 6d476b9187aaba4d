// The application controller under storage faults: a full disk, a read-only data directory, and
// save files replaced by garbage, an empty file or a directory. The game keeps running through
// launch and pauses, logs what happened, and the last good save stays readable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <sys/stat.h>

#include "../base/storage_fault_injection.h"
#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween_manager.h"
#include "game/session/manager.h"
#include "manager_rig.h"

namespace {

namespace fs = std::filesystem;
using Type = RuntimeStorageData::DATATYPE;

// Parameterised names hold slashes, so they are flattened to give each case a single folder of its
// own, emptied before use.
fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  fs::path dir = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "manager-fault" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Binary mode keeps the bytes as they are, which an exact comparison needs. A file that can't be
// opened gives an empty string.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Game = loopstage_test::ManagerRig;

// A first session that earns coins and pauses (saving), then quits.
void PlayFirstSession(const fs::path& dir, int gold) {
  // The rig's destructor resets the store when this returns, so the next Game has to load the
  // coins from disk.
  Game game(dir);
  RuntimeStorageData::Player->Gold = gold;
  // Pausing is what writes the save files; without it the gold would exist only in memory.
  game.runner.Pause(true);
  game.runner.Pause(false);
}

// The store's file for `type` in `dir`, whether or not a game runs.
fs::path PathOf(const fs::path& dir, Type type) {
  // Points the process-wide store at `dir`. Calling it during a game is harmless only with that
  // game's own folder, as the tests here do.
  RuntimeStorageData::SetUpPaths(dir);
  return RuntimeStorageData::GetPath(type);
}

// Decodes the player file itself instead of asking the store, so it reports what is on disk even
// when memory holds another amount.
int SavedGold(const fs::path& dir) {
  const std::string json = SaveFile::Decode(SaveFile::ReadAll(PathOf(dir, Type::PLAYER)));
  return nlohmann::ordered_json::parse(json).at("Gold").get<int>();
}

TEST(ManagerFaultStorage, FullDiskPauseLogsAndKeepsTheLastGoodSave) {
  const fs::path dir = FreshDir();
  PlayFirstSession(dir, 10);
  // Capturing starts before the launch so that lines logged while loading are included as well.
  engine::LogCapture log;
  Game game(dir);
  ASSERT_EQ(RuntimeStorageData::Player->Gold, 10);
  RuntimeStorageData::Player->Gold = 25;
  {
    // The fault lasts for this block only. The 25 coins fail to save inside it, the file still
    // says 10, and the pause after it writes 25.
    storage_fault::ScopedFullDisk full(0);
    game.runner.Pause(true);
    game.runner.Pause(false);
    game.runner.Frames(30);
  }
  EXPECT_TRUE(log.Contains("[Manager] Save failed: " + dir.string()));
  EXPECT_EQ(SavedGold(dir), 10);
  EXPECT_TRUE(game.manager->IsEnoughRCoin(25)) << "the coins earned stay in memory";

  game.runner.Pause(true);
  EXPECT_EQ(SavedGold(dir), 25);
}

TEST(ManagerFaultStorage, ReadOnlyDataDirLaunchesFromTheLastGoodSave) {
  const fs::path dir = FreshDir();
  PlayFirstSession(dir, 10);
  // Bytes taken before the fault, to be compared at the end: a rewritten file with the same gold
  // would still be noticed.
  const std::string good = ReadText(PathOf(dir, Type::PLAYER));
  engine::LogCapture log;
  storage_fault::ScopedReadOnlyDir readOnly(dir);
  // If the folder could still be written to, the saves below would succeed and the test would
  // prove nothing.
  ASSERT_TRUE(readOnly.Holds());
  {
    // The game lives in an inner block, so its pause, quit and teardown all happen while the
    // folder is read-only.
    Game game(dir);
    EXPECT_EQ(RuntimeStorageData::Player->Gold, 10);
    RuntimeStorageData::Player->Gold = 30;
    game.runner.Pause(true);
    game.runner.Frames(30);
    game.runner.Quit();
  }
  EXPECT_TRUE(log.Contains("[Manager] Save failed: " + dir.string()));
  EXPECT_EQ(ReadText(PathOf(dir, Type::PLAYER)), good);
}

enum class Replacement { Garbage, Empty, Directory };

class ManagerFaultReplacedSave : public ::testing::TestWithParam<Replacement> {};

void Replace(const fs::path& file, Replacement replacement) {
  // The old file has to go first, because a directory cannot be created where a file exists.
  fs::remove(file);
  if (replacement == Replacement::Directory) {
    fs::create_directory(file);
  } else {
    // Opening the stream creates the file, so writing an empty string still leaves a file of zero
    // length.
    std::ofstream(file, std::ios::binary)
        << (replacement == Replacement::Garbage ? "#garbage#" : "");
  }
}

// The sound file is broken: the launch falls back to default sound settings after an error,
// the player's coins still load, and the next pause still saves them.
TEST_P(ManagerFaultReplacedSave, LaunchAndPauseKeepThePlayersProgress) {
  const fs::path dir = FreshDir();
  PlayFirstSession(dir, 10);
  const fs::path sound = PathOf(dir, Type::SOUND);
  // Only the sound file is broken; the player file stays intact, so the test shows that one bad
  // file doesn't drag the other down.
  Replace(sound, GetParam());

  engine::LogCapture log;
  Game game(dir);
  ASSERT_TRUE(RuntimeStorageData::IsReady());
  EXPECT_TRUE(log.Contains("[RuntimeStorageData] " + sound.string() + ": "));
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 10);
  EXPECT_TRUE(RuntimeStorageData::Sound->isSound);

  RuntimeStorageData::Player->Gold = 40;
  game.runner.Pause(true);
  game.runner.Frames(30);
  EXPECT_EQ(SavedGold(dir), 40);
  // Garbage and an empty file are ordinary files that the next save replaces, while a directory in
  // that place makes the save fail. The comparison checks both outcomes: the error is required for
  // Directory and forbidden for the other two.
  EXPECT_EQ(log.Contains("[Manager] Save failed: " + sound.string()),
            GetParam() == Replacement::Directory);
}

INSTANTIATE_TEST_SUITE_P(Faults, ManagerFaultReplacedSave,
                         ::testing::Values(Replacement::Garbage, Replacement::Empty,
                                           Replacement::Directory),
                         [](const auto& info) {
                           return info.param == Replacement::Garbage ? "Garbage"
                                  : info.param == Replacement::Empty ? "Empty"
                                                                     : "Directory";
                         });

// Whatever happened to the preferences file, the save files it no longer vouches for are read:
// progress survives, and neither record is overwritten with defaults.
enum class PrefsFault { Damaged, Empty, Missing, Unreadable, Directory, Fifo };

// The enum value is the index into the table, so the names must keep the order of the enumerators,
// and a new enumerator needs a name in the same place.
std::string PrefsFaultName(PrefsFault fault) {
  static const char* const kNames[] = {"Damaged",    "Empty",     "Missing",
                                       "Unreadable", "Directory", "Fifo"};
  return kNames[static_cast<int>(fault)];
}

class ManagerFaultPreferences : public ::testing::TestWithParam<PrefsFault> {};

TEST_P(ManagerFaultPreferences, LaunchReadsTheSaveFilesAndKeepsProgress) {
  const fs::path dir = FreshDir();
  PlayFirstSession(dir, 10);
  const fs::path prefs = dir / "prefs.json";
  // Makes sure the first session did write preferences, so that removing them really changes what
  // the next launch finds.
  ASSERT_TRUE(fs::exists(prefs));
  fs::remove(prefs);
  switch (GetParam()) {
    case PrefsFault::Damaged:
      // The closing brace is left out, so the text can't be parsed as JSON.
      std::ofstream(prefs) << "{\"Data\": 1";
      break;
    case PrefsFault::Empty:
      std::ofstream(prefs) << "";
      break;
    case PrefsFault::Missing:
      break;
    case PrefsFault::Unreadable:
      // The content is valid here, so the missing permissions are the only fault.
      std::ofstream(prefs) << "{\"Data\": 1}";
      fs::permissions(prefs, fs::perms::none);
      break;
    case PrefsFault::Directory:
      fs::create_directory(prefs);
      break;
    case PrefsFault::Fifo:
      ASSERT_EQ(::mkfifo(prefs.c_str(), 0600), 0);
      break;
  }
  {
    // Root reads through permission bits; drop that for the unreadable case.
    std::optional<storage_fault::ScopedReadOnlyDir> noOverride;
    // Set up before the launch so that the preferences really are unreadable during it, and left
    // empty in the other cases.
    if (GetParam() == PrefsFault::Unreadable) noOverride.emplace(dir);
    Game game(dir);
    ASSERT_TRUE(RuntimeStorageData::IsReady());
    EXPECT_EQ(RuntimeStorageData::Player->Gold, 10);
    // Lifted before the pause, since saving needs a writable folder. Resetting an empty optional
    // does nothing.
    noOverride.reset();
    game.runner.Pause(true);
  }
  // This pause wrote whatever the launch had loaded, so 10 shows that defaults didn't replace the
  // player's progress.
  EXPECT_EQ(SavedGold(dir), 10);
  if (GetParam() == PrefsFault::Damaged) {
    // The file that failed to parse is kept under another name instead of being lost.
    EXPECT_TRUE(fs::exists(dir / "prefs.json.corrupt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, ManagerFaultPreferences,
                         ::testing::Values(PrefsFault::Damaged, PrefsFault::Empty,
                                           PrefsFault::Missing, PrefsFault::Unreadable,
                                           PrefsFault::Directory, PrefsFault::Fifo),
                         [](const auto& info) { return PrefsFaultName(info.param); });

}  // namespace
