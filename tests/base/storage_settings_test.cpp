/*
 * Covers where the storage passphrase comes from: the environment variable wins over the settings
 * file, which wins over the built-in value. Load returns the chosen passphrase with its source,
 * and Apply also hands it to HashLib. Unusable values are logged and fall back to the built-in
 * one, so a bad setting does not stop the game. The environment and HashLib's passphrase belong to
 * the whole process, so the tests clear the variable before they start.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/hash/hash_lib.h"
#include "base/storage/storage_settings.h"
#include "engine/platform/log.h"
#include "storage_test_env.h"

namespace {

// Clears the variable on both sides of a test, so that neither the caller's environment nor an
// earlier test decides the result, and puts back the passphrase that Apply may have changed.
class StorageSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv(StorageSettings::kEnvironmentVariable); }
  void TearDown() override {
    ::unsetenv(StorageSettings::kEnvironmentVariable);
    HashLib::SetStringEnCode(std::string(HashLib::kDefaultStringEnCode));
  }
};

TEST_F(StorageSettingsTest, DefaultIsTheBuiltInPassphrase) {
  const auto settings = StorageSettings::Load(storage_test::FreshTestDir());
  EXPECT_EQ(settings.stringEnCode, HashLib::kDefaultStringEnCode);
  EXPECT_EQ(settings.source, "built-in");
}

TEST_F(StorageSettingsTest, FileSetsThePassphraseAndTheEnvironmentOverridesIt) {
  const auto dir = storage_test::FreshTestDir();
  storage_test::WriteText(dir / StorageSettings::kFileName, R"({"stringEnCode":"from file"})");
  EXPECT_EQ(StorageSettings::Load(dir).stringEnCode, "from file");
  // For a file, the source is its full path, which tells a maintainer which of several directories
  // was used.
  EXPECT_EQ(StorageSettings::Load(dir).source, (dir / StorageSettings::kFileName).string());
  ::setenv(StorageSettings::kEnvironmentVariable, "from environment", 1);
  engine::LogCapture log;
  const auto settings = StorageSettings::Apply(dir);
  EXPECT_EQ(settings.stringEnCode, "from environment");
  EXPECT_EQ(settings.source, "environment");
  EXPECT_EQ(HashLib::_stringEnCode(), "from environment");
  // The source may be logged, but the passphrase itself must not be.
  EXPECT_FALSE(log.Contains("from environment"));
}

struct BadSettingsCase {
  const char* name;
  const char* text;
  // For bad JSON this is the reason; for a bad value it is the field's name in quotes.
  const char* mentions;  // besides the file name
};

void PrintTo(const BadSettingsCase& c, std::ostream* os) {
  *os << c.name;
}

class StorageSettingsBadFile : public ::testing::TestWithParam<BadSettingsCase> {};

TEST_P(StorageSettingsBadFile, FallsBackToTheBuiltInWithAnErrorNamingFileAndField) {
  ::unsetenv(StorageSettings::kEnvironmentVariable);
  const auto dir = storage_test::FreshTestDir();
  storage_test::WriteText(dir / StorageSettings::kFileName, GetParam().text);
  engine::LogCapture log;
  EXPECT_EQ(StorageSettings::Load(dir).stringEnCode, HashLib::kDefaultStringEnCode);
  // ASSERT guards the index on the next line and also limits the problem to a single log line.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_TRUE(log.Contains((dir / StorageSettings::kFileName).string()));
  EXPECT_TRUE(log.Contains(GetParam().mentions));
}

// The last two are valid JSON objects with an unusable value: a number, and an empty string, which
// HashLib::SetStringEnCode would refuse.
INSTANTIATE_TEST_SUITE_P(
    Files, StorageSettingsBadFile,
    ::testing::Values(BadSettingsCase{"NotJson", "stringEnCode=x", "not a JSON object"},
                      BadSettingsCase{"Array", "[1]", "not a JSON object"},
                      BadSettingsCase{"Number", R"({"stringEnCode":5})", "\"stringEnCode\""},
                      BadSettingsCase{"Empty", R"({"stringEnCode":""})", "\"stringEnCode\""}));

// A variable that is set but empty differs from one that is unset: it is reported by name before
// the built-in passphrase is used.
TEST_F(StorageSettingsTest, EmptyEnvironmentValueIsRefused) {
  ::setenv(StorageSettings::kEnvironmentVariable, "", 1);
  engine::LogCapture log;
  EXPECT_EQ(StorageSettings::Load(storage_test::FreshTestDir()).stringEnCode,
            HashLib::kDefaultStringEnCode);
  EXPECT_TRUE(log.Contains(StorageSettings::kEnvironmentVariable));
}

}  // namespace
