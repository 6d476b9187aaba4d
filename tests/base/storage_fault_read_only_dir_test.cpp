// A data directory that became read-only: the last good save still loads, a save reports an
// error naming the file and changes nothing on disk, and an unreadable file that cannot be
// copied aside is left exactly where it is.
#include <gtest/gtest.h>

#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/platform/log.h"
#include "storage_fault_injection.h"
#include "storage_test_env.h"

namespace {

using Type = RuntimeStorageData::DATATYPE;

// Writes a known record, then drops it from memory. Paths are set again after Reset, before the
// callers use GetPath and ReadData.
void SaveGood(const std::filesystem::path& dir) {
  RuntimeStorageData::SetUpPaths(dir);
  RuntimeStorageData::CreateData();
  RuntimeStorageData::Player->Gold = 10;
  RuntimeStorageData::Player->Modes = {"Kpop"};
  RuntimeStorageData::SaveAllData();
  // Without this, the Gold of 10 seen later could come from memory instead of the file.
  RuntimeStorageData::Reset();
  RuntimeStorageData::SetUpPaths(dir);
}

TEST(StorageFaultReadOnlyDir, LoadsTheLastGoodSaveAndRefusesToSave) {
  storage_test::Env env;
  SaveGood(env.Dir());
  const std::string player = RuntimeStorageData::GetPath(Type::PLAYER);
  const std::string good = storage_test::ReadText(player);

  // Declared after env, so it is destroyed first and the directory is writable again by the time
  // env goes.
  storage_fault::ScopedReadOnlyDir readOnly(env.Dir());
  // If files could still be created here, the checks below would prove nothing, so the test stops.
  ASSERT_TRUE(readOnly.Holds());
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 10);
  EXPECT_EQ(RuntimeStorageData::Player->Modes, std::vector<std::string>{"Kpop"});

  // Differs from the saved 10, so a write that got through would change the file's text.
  RuntimeStorageData::Player->Gold = 11;
  try {
    RuntimeStorageData::SaveAllData();
    ADD_FAILURE() << "a save into a read-only directory reported success";
  } catch (const SaveFileError& e) {
    EXPECT_NE(std::string(e.what()).find(env.Dir().string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(storage_test::ReadText(player), good);
  EXPECT_TRUE(storage_fault::Leftovers(env.Dir()).empty());
}

TEST(StorageFaultReadOnlyDir, UnreadableFileThatCannotBeKeptAsideStaysInPlace) {
  storage_test::Env env;
  SaveGood(env.Dir());
  const std::string player = RuntimeStorageData::GetPath(Type::PLAYER);
  // The file must be damaged before the guard below makes the directory read-only.
  storage_test::WriteText(player, "not a save file");

  engine::LogCapture log;
  storage_fault::ScopedReadOnlyDir readOnly(env.Dir());
  ASSERT_TRUE(readOnly.Holds());
  RuntimeStorageData::ReadData();
  // The default, not the saved 10: the record falls back even though no copy could be made.
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 0);
  EXPECT_TRUE(log.Contains("[RuntimeStorageData] " + player + ": "));
  EXPECT_TRUE(log.Contains("Could not keep the unreadable file " + player + " aside"));
  EXPECT_EQ(storage_test::ReadText(player), "not a save file");
  EXPECT_FALSE(std::filesystem::exists(SaveFile::CorruptPath(player)));
}

}  // namespace
