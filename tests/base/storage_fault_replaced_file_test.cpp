// A save file replaced by garbage, by an empty file or by a directory, for either record. At
// launch the other record still loads, the bad one falls back to defaults after an error line
// naming the file, and what was there is kept (copied aside, or the directory left alone).
// While the game runs, the next save puts the records in memory back, or reports an error for
// the directory without keeping the other record from being written.
#include <gtest/gtest.h>

#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/platform/log.h"
#include "storage_fault_injection.h"
#include "storage_test_env.h"

namespace {

namespace fs = std::filesystem;
using Type = RuntimeStorageData::DATATYPE;

// Garbage and Empty leave an ordinary file that a save can replace. Directory puts something in
// its place that a save cannot write over.
enum class Replacement { Garbage, Empty, Directory };

// One record is damaged per case; the other shows that the fault does not spread.
struct FaultCase {
  Type record;
  Replacement replacement;
};

// Makes the test name, so results must be unique and hold only letters, digits or underscores:
// SOUND with Empty gives "SoundByEmpty".
std::string Name(const FaultCase& c) {
  const char* record = c.record == Type::PLAYER ? "Player" : "Sound";
  const char* with = c.replacement == Replacement::Garbage ? "Garbage"
                     : c.replacement == Replacement::Empty ? "Empty"
                                                           : "Directory";
  return std::string(record) + "By" + with;
}

void Replace(const fs::path& file, Replacement replacement) {
  // The name has to be free first, since create_directory cannot put a directory where a file is.
  fs::remove(file);
  switch (replacement) {
    case Replacement::Garbage:
      // The length is given because the text holds a zero byte; without it the string would end
      // after its first character.
      storage_test::WriteText(file, std::string("\x7f\x00\xff garbage!", 12));
      break;
    case Replacement::Empty:
      storage_test::WriteText(file, "");
      break;
    case Replacement::Directory:
      fs::create_directory(file);
      break;
  }
}

// Both values differ from the defaults the tests expect (0 and 1.0), so a loaded record can be
// told from a fallen-back one.
void SaveGood(const fs::path& dir) {
  RuntimeStorageData::SetUpPaths(dir);
  RuntimeStorageData::CreateData();
  RuntimeStorageData::Player->Gold = 10;
  RuntimeStorageData::Sound->volumeMusic = 0.5f;
  RuntimeStorageData::SaveAllData();
}

// Stands in for a restart: records in memory are dropped, and the paths are set before ReadData
// needs them.
void Relaunch(const fs::path& dir) {
  RuntimeStorageData::Reset();
  RuntimeStorageData::SetUpPaths(dir);
  RuntimeStorageData::ReadData();
}

class StorageFaultReplacedFile : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StorageFaultReplacedFile, LaunchKeepsTheOtherRecordAndWhatWasThere) {
  storage_test::Env env;
  SaveGood(env.Dir());
  const fs::path bad = RuntimeStorageData::GetPath(GetParam().record);
  Replace(bad, GetParam().replacement);
  const bool directory = GetParam().replacement == Replacement::Directory;
  // Taken after the replacement, to compare with what is there after the launch. A directory has
  // no text to read.
  const std::string replaced = directory ? "" : storage_test::ReadText(bad);

  // Must exist before Relaunch, because the error line is written while the records are read.
  engine::LogCapture log;
  Relaunch(env.Dir());
  // One bad record must not keep the store from being ready, and the checks below dereference both
  // records.
  ASSERT_TRUE(RuntimeStorageData::IsReady());
  if (GetParam().record == Type::PLAYER) {
    EXPECT_EQ(RuntimeStorageData::Player->Gold, 0);
    EXPECT_FLOAT_EQ(RuntimeStorageData::Sound->volumeMusic, 0.5f);
  } else {
    EXPECT_EQ(RuntimeStorageData::Player->Gold, 10);
    EXPECT_FLOAT_EQ(RuntimeStorageData::Sound->volumeMusic, 1.0f);
  }
  EXPECT_TRUE(log.Contains("[RuntimeStorageData] " + bad.string() + ": "));
  if (directory) {
    EXPECT_TRUE(fs::is_directory(bad));
  } else {
    // The same bytes in both places show that the bad file was copied aside, not moved.
    EXPECT_EQ(storage_test::ReadText(bad), replaced);
    EXPECT_EQ(storage_test::ReadText(SaveFile::CorruptPath(bad)), replaced);
  }
}

// There is no relaunch between the damage and the save, so the good records are still in memory
// and the save can write them over a bad file.
TEST_P(StorageFaultReplacedFile, SaveWhileRunningWritesWhatItCan) {
  storage_test::Env env;
  SaveGood(env.Dir());
  const fs::path bad = RuntimeStorageData::GetPath(GetParam().record);
  Replace(bad, GetParam().replacement);
  // These values differ from the first save (10 and 0.5) and from the defaults (0 and 1.0), so the
  // final checks show which of the three was loaded.
  RuntimeStorageData::Player->Gold = 42;
  RuntimeStorageData::Sound->volumeMusic = 0.125f;

  if (GetParam().replacement == Replacement::Directory) {
    try {
      RuntimeStorageData::SaveAllData();
      ADD_FAILURE() << "a save over a directory reported success";
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(bad));
  } else {
    RuntimeStorageData::SaveAllData();
  }
  EXPECT_TRUE(storage_fault::Leftovers(env.Dir()).empty());

  Relaunch(env.Dir());
  // A record is lost only when a directory sits in its own place. For PLAYER with Directory, Gold
  // comes back as 0 but the volume as 0.125, so the sound record was written although SaveAllData
  // threw.
  const bool playerLost =
      GetParam().record == Type::PLAYER && GetParam().replacement == Replacement::Directory;
  const bool soundLost =
      GetParam().record == Type::SOUND && GetParam().replacement == Replacement::Directory;
  EXPECT_EQ(RuntimeStorageData::Player->Gold, playerLost ? 0 : 42);
  EXPECT_FLOAT_EQ(RuntimeStorageData::Sound->volumeMusic, soundLost ? 1.0f : 0.125f);
}

INSTANTIATE_TEST_SUITE_P(Faults, StorageFaultReplacedFile,
                         ::testing::Values(FaultCase{Type::PLAYER, Replacement::Garbage},
                                           FaultCase{Type::PLAYER, Replacement::Empty},
                                           FaultCase{Type::PLAYER, Replacement::Directory},
                                           FaultCase{Type::SOUND, Replacement::Garbage},
                                           FaultCase{Type::SOUND, Replacement::Empty},
                                           FaultCase{Type::SOUND, Replacement::Directory}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
