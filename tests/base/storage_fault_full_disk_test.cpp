// A disk that is full, or fills up halfway through a save: the save reports an error naming
// the file, the last good save stays readable as it was, no temporary file is left behind, and
// the records in memory are written by the first save after room comes back.
#include <gtest/gtest.h>

#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/platform/log.h"
#include "storage_fault_injection.h"
#include "storage_test_env.h"

namespace {

using Type = RuntimeStorageData::DATATYPE;

class StorageFaultFullDisk : public ::testing::TestWithParam<rlim_t> {};

void SaveGood() {
  RuntimeStorageData::CreateData();
  RuntimeStorageData::Player->Gold = 10;
  RuntimeStorageData::Sound->volumeMusic = 0.5f;
  RuntimeStorageData::SaveAllData();
}

TEST_P(StorageFaultFullDisk, FailedSaveKeepsTheLastGoodSave) {
  storage_test::Env env;
  RuntimeStorageData::SetUpPaths(env.Dir());
  SaveGood();
  const std::string player = RuntimeStorageData::GetPath(Type::PLAYER);
  const std::string sound = RuntimeStorageData::GetPath(Type::SOUND);
  const std::string goodPlayer = storage_test::ReadText(player);
  const std::string goodSound = storage_test::ReadText(sound);

  RuntimeStorageData::Player->Gold = 99;
  RuntimeStorageData::Sound->volumeMusic = 0.25f;
  {
    storage_fault::ScopedFullDisk full(GetParam());
    try {
      RuntimeStorageData::SaveAllData();
      ADD_FAILURE() << "a save on a full disk reported success";
    } catch (const SaveFileError& e) {
      EXPECT_NE(std::string(e.what()).find(env.Dir().string()), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("write"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(storage_test::ReadText(player), goodPlayer);
  EXPECT_EQ(storage_test::ReadText(sound), goodSound);
  EXPECT_TRUE(storage_fault::Leftovers(env.Dir()).empty());

  RuntimeStorageData::SaveAllData();
  RuntimeStorageData::Reset();
  RuntimeStorageData::SetUpPaths(env.Dir());
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 99);
  EXPECT_FLOAT_EQ(RuntimeStorageData::Sound->volumeMusic, 0.25f);
}

TEST_P(StorageFaultFullDisk, PreferencesSaveFailsWithAnErrorAndKeepsTheOldFile) {
  storage_test::Env env;
  auto* prefs = env.Runner().GetEngine().GetService<engine::Preferences>();
  ASSERT_NE(prefs, nullptr);
  prefs->SetInt("Data", 1);
  ASSERT_TRUE(prefs->Save());
  const std::string good = storage_test::ReadText(prefs->File());

  prefs->SetString("padding", std::string(200, 'p'));
  engine::LogCapture log;
  {
    storage_fault::ScopedFullDisk full(GetParam());
    EXPECT_FALSE(prefs->Save());
  }
  EXPECT_TRUE(log.Contains(prefs->File().string()));
  EXPECT_EQ(storage_test::ReadText(prefs->File()), good);
  EXPECT_TRUE(prefs->Save());
  EXPECT_NE(storage_test::ReadText(prefs->File()).find("padding"), std::string::npos);
}

// No room at all, and room for the first few dozen bytes of a save.
INSTANTIATE_TEST_SUITE_P(Room, StorageFaultFullDisk, ::testing::Values(rlim_t{0}, rlim_t{48}),
                         [](const auto& info) { return "bytes" + std::to_string(info.param); });

}  // namespace
