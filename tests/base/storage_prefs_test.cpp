/*
 * Checks that booleans are stored as integers in the engine's preferences, and that access without
 * an engine falls back instead of failing.
 */
#include <gtest/gtest.h>

#include "base/prefs/player_prefs_override.h"
#include "engine/platform/log.h"
#include "storage_test_env.h"

namespace {

TEST(PlayerPrefsOverride, StoresBoolsAsOneAndZero) {
  storage_test::Env env;
  auto& prefs = *env.Runner().GetEngine().GetService<engine::Preferences>();
  EXPECT_FALSE(PlayerPrefsOverride::GetBool("Data", false));
  EXPECT_TRUE(PlayerPrefsOverride::GetBool("Data", true));
  PlayerPrefsOverride::SetBool("Data", true);
  EXPECT_EQ(prefs.GetInt("Data", -1), 1);
  EXPECT_TRUE(PlayerPrefsOverride::GetBool("Data", false));
  PlayerPrefsOverride::SetBool("Data", false);
  EXPECT_EQ(prefs.GetInt("Data", -1), 0);
  EXPECT_FALSE(PlayerPrefsOverride::GetBool("Data", true));
  // SetBool writes only 0 or 1, but another writer may store any integer; 7 must still read as
  // true.
  prefs.SetInt("Data", 7);
  EXPECT_TRUE(PlayerPrefsOverride::GetBool("Data", false));
}

TEST(PlayerPrefsOverride, WithoutPreferencesReadsTheDefaultWithAWarning) {
  engine::LogCapture log;
  EXPECT_TRUE(PlayerPrefsOverride::GetBool("Data", true));
  PlayerPrefsOverride::SetBool("Data", false);
  // One line comes from the read and one from the write, so a dropped write is reported too.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("\"Data\""));
}

}  // namespace
