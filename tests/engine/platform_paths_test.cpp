/*
 * Checks how the data directory is chosen and that constructing Paths creates it. The order is an
 * explicit argument, LOOPSTAGE_DATA_DIR, XDG_DATA_HOME, then HOME.
 */
#include <gtest/gtest.h>

#include "engine/platform/paths.h"
#include "platform_test_support.h"

namespace engine {
namespace {

using testing::ScopedEnv;

TEST(Paths, ExplicitDirIsCreatedAndUsed) {
  auto dir = testing::FreshTestDir() / "nested" / "data";
  Paths paths(dir);
  EXPECT_EQ(paths.PersistentDataPath(), dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(Paths, SettingWinsOverXdgAndHome) {
  ScopedEnv setting("LOOPSTAGE_DATA_DIR", "/tmp/ls-setting");
  ScopedEnv xdg("XDG_DATA_HOME", "/tmp/ls-xdg");
  ScopedEnv home("HOME", "/tmp/ls-home");
  // The setting is used exactly as given, whereas the XDG and HOME paths get a loopstage folder
  // appended.
  EXPECT_EQ(Paths::DefaultDataDir(), "/tmp/ls-setting");
}

TEST(Paths, XdgDataHomeThenHome) {
  ScopedEnv setting("LOOPSTAGE_DATA_DIR", nullptr);
  ScopedEnv home("HOME", "/tmp/ls-home");
  {
    // Scoped so that this value is gone before the HOME fallback is tested.
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/ls-xdg");
    EXPECT_EQ(Paths::DefaultDataDir(), std::filesystem::path("/tmp/ls-xdg/loopstage"));
  }
  ScopedEnv emptyXdg("XDG_DATA_HOME", "");
  EXPECT_EQ(Paths::DefaultDataDir(), std::filesystem::path("/tmp/ls-home/.local/share/loopstage"));
}

TEST(Paths, EmptyDirMeansDefault) {
  // Nothing has created this folder yet, so the check below shows the constructor did.
  auto dir = testing::FreshTestDir() / "from-env";
  ScopedEnv setting("LOOPSTAGE_DATA_DIR", dir.c_str());
  Paths paths;
  EXPECT_EQ(paths.PersistentDataPath(), dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

}  // namespace
}  // namespace engine
