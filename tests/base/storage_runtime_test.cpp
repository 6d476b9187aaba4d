/*
 * Takes the player and sound records through their whole life: defaults on first launch, saving,
 * reading back, damaged files and deletion. RuntimeStorageData keeps the records and paths in
 * static members, so each test begins with a storage_test::Env, which empties the store and points
 * the engine's paths at a fresh directory. A new run of the game is imitated by calling Reset,
 * which drops the records in memory, and then ReadData, so that values seen afterwards come from
 * the files. LogCapture collects the lines logged during its lifetime, which makes its place in a
 * test matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/hash/hash_lib.h"
#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "base/storage/storage_settings.h"
#include "engine/platform/log.h"
#include "storage_fault_injection.h"
#include "storage_test_env.h"

namespace {

namespace fs = std::filesystem;
using Type = RuntimeStorageData::DATATYPE;

TEST(RuntimeStorageData, PathsAreHashedNamesInTheDataDirectory) {
  storage_test::Env env;
  // The expected path is built from the plain name each time, so a change in either the name or
  // the hashing shows up here. NONE has no file and gives an empty path.
  EXPECT_EQ(RuntimeStorageData::GetPath(Type::PLAYER),
            env.Dir().string() + "/" + HashLib::GetHashStringAndDeviceID("player.data"));
  EXPECT_EQ(RuntimeStorageData::GetPath(Type::SOUND),
            env.Dir().string() + "/" + HashLib::GetHashStringAndDeviceID("sound.data"));
  EXPECT_EQ(RuntimeStorageData::GetPath(Type::NONE), "");
  // The stored directory ends in a slash, so a hashed name can be appended to it directly.
  EXPECT_EQ(RuntimeStorageData::_path, env.Dir().string() + "/");
}

TEST(RuntimeStorageData, FirstLaunchMakesDefaultsAndWritesNothing) {
  storage_test::Env env;
  engine::LogCapture log;
  EXPECT_FALSE(RuntimeStorageData::IsReady());
  RuntimeStorageData::CreateData();
  EXPECT_TRUE(RuntimeStorageData::IsReady());
  EXPECT_EQ(log.Count(engine::LogLevel::Success, "Load all data in game"), 1);
  EXPECT_EQ(RuntimeStorageData::Player->Language, "English");
  EXPECT_EQ(RuntimeStorageData::Player->Id, env.Device().UniqueIdentifier());
  // CreateData fills the records in memory; files appear when SaveAllData is called.
  EXPECT_FALSE(fs::exists(RuntimeStorageData::GetPath(Type::PLAYER)));
  EXPECT_FALSE(fs::exists(RuntimeStorageData::GetPath(Type::SOUND)));
}

// What saves killed mid-write left beside the files goes at the next launch; a link of that
// name is no temporary and is left alone.
TEST(RuntimeStorageData, LaunchClearsTheTemporariesOfKilledSaves) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  // A value other than the default of 0, so the read below proves that clearing the temporaries
  // left the real save intact.
  RuntimeStorageData::Player->Gold = 7;
  RuntimeStorageData::SaveAllData();
  const fs::path player = RuntimeStorageData::GetPath(Type::PLAYER);
  // Leftovers are recognised by their name: a dot, the hashed file name, then ".tmp-" and a
  // suffix. Both entries follow that pattern and differ in kind, one a regular file and the other
  // a symbolic link.
  const fs::path left = env.Dir() / ("." + player.filename().string() + ".tmp-99-0-1");
  const fs::path link = env.Dir() / ("." + player.filename().string() + ".tmp-99-0-2");
  storage_test::WriteText(left, "half a save");
  fs::create_symlink(player, link);
  // These three calls stand in for a new launch: forget the records, set the directory again, then
  // load.
  RuntimeStorageData::Reset();
  RuntimeStorageData::SetUpPaths(env.Dir());
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 7);
  EXPECT_FALSE(fs::exists(left));
  // is_symlink looks at the link itself, where fs::exists would follow it to the player file.
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(RuntimeStorageData, MissingFilesReadAsDefaultsSilently) {
  storage_test::Env env;
  engine::LogCapture log;
  RuntimeStorageData::ReadData();
  ASSERT_TRUE(RuntimeStorageData::IsReady());
  EXPECT_EQ(*RuntimeStorageData::Sound, SoundSerializable{});
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 0);
  // A missing file is the normal state of a first launch, so it must not log an error as a damaged
  // file does.
  EXPECT_EQ(log.Lines().size(), 1u);  // only "Load all data in game"
}

TEST(RuntimeStorageData, SavedRecordsReadBackInANewRun) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  RuntimeStorageData::Player->Gold = 120;
  // Text outside ASCII must survive JSON, both Base64 layers and the cipher byte for byte.
  RuntimeStorageData::Player->Language = "Tiếng Việt";
  // The repeated entry must come back twice: the list keeps duplicates and order.
  RuntimeStorageData::Player->Modes = {"Battle", "Battle"};
  RuntimeStorageData::Player->CharacterUnlocks = {{"Boom", "3/4/2026 3:30:02 PM"}};
  RuntimeStorageData::Sound->isMusic = false;
  RuntimeStorageData::Sound->volumeSound = 0.25f;
  // Capture starts after CreateData so that its "Load all data in game" line is not among the
  // three counted below.
  engine::LogCapture log;
  RuntimeStorageData::SaveAllData();
  // ordered_json keeps fields in the order they are written, so its dump can be compared character
  // by character with the log and the file.
  const std::string soundJson = nlohmann::ordered_json(*RuntimeStorageData::Sound).dump();
  const std::string playerJson = nlohmann::ordered_json(*RuntimeStorageData::Player).dump();
  // Each record's JSON, sound first, then the closing line.
  const auto lines = log.Texts();
  // ASSERT stops the test here on a wrong count, since the next lines index into the list.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], soundJson);
  EXPECT_EQ(lines[1], playerJson);
  EXPECT_EQ(lines[2], "Save all data in game");
  EXPECT_TRUE(
      storage_fault::Leftovers(fs::path(RuntimeStorageData::GetPath(Type::PLAYER)).parent_path())
          .empty());

  // The file is the JSON, Base64, Triple DES, Base64: one line of Base64 text.
  const std::string content = storage_test::ReadText(RuntimeStorageData::GetPath(Type::PLAYER));
  EXPECT_EQ(content.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  // Decode undoes all three layers and must return the exact JSON that was logged.
  EXPECT_EQ(SaveFile::Decode(content), playerJson);

  RuntimeStorageData::Reset();
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 120);
  EXPECT_EQ(RuntimeStorageData::Player->Language, "Tiếng Việt");
  EXPECT_EQ(RuntimeStorageData::Player->Modes, (std::vector<std::string>{"Battle", "Battle"}));
  ASSERT_EQ(RuntimeStorageData::Player->CharacterUnlocks.size(), 1u);
  EXPECT_EQ(RuntimeStorageData::Player->CharacterUnlocks[0].Time, "3/4/2026 3:30:02 PM");
  EXPECT_FALSE(RuntimeStorageData::Sound->isMusic);
  // 0.25 is exact in binary floating point, so it can be compared for equality after a trip
  // through decimal text.
  EXPECT_EQ(RuntimeStorageData::Sound->volumeSound, 0.25f);
}

TEST(RuntimeStorageData, SoundFileHasTheGoldenContentForTheBuiltInPassphrase) {
  // Produced independently with base64 and openssl enc -des-ede: existing installations'
  // files look exactly like this.
  storage_test::Env env;
  // The records stay at their defaults, so the expected text depends on the default values, field
  // names and field order of the sound record as well as on the passphrase and the cipher. A
  // change to one of these alters the string and means that installed files no longer match.
  RuntimeStorageData::CreateData();
  RuntimeStorageData::SaveAllData();
  EXPECT_EQ(storage_test::ReadText(RuntimeStorageData::GetPath(Type::SOUND)),
            "FqjAUsRpxx/nJC70H1BEc4vt+iiTKpmFGF6VQYqJ2IMBaGDXZMi1yp/Aa3JjGi6clommg7zORUglrT/"
            "as3B8inRycfrqhU6JW57JK2Q9UQ4Ztz3KP7YckB9S8mgCmNaqMkjcBx2jEwRrlhl6421bZojJB13wWP/t");
}

TEST(RuntimeStorageData, TruncatedFileGivesDefaultsKeepsTheBytesAsideAndTheNextSaveHeals) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  RuntimeStorageData::Player->Gold = 77;
  RuntimeStorageData::SaveAllData();
  const fs::path playerFile = RuntimeStorageData::GetPath(Type::PLAYER);
  std::string bytes = storage_test::ReadText(playerFile);
  // Dropping one character leaves a Base64 text whose length is not a multiple of four, so
  // decoding fails at the outermost layer.
  bytes.pop_back();
  storage_test::WriteText(playerFile, bytes);

  RuntimeStorageData::Reset();
  engine::LogCapture log;
  RuntimeStorageData::ReadData();
  ASSERT_TRUE(RuntimeStorageData::IsReady());
  // Damage to one file costs that record alone: the player falls back to defaults, with the
  // device's identifier filled in as on a first launch.
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 0);
  EXPECT_EQ(RuntimeStorageData::Player->Id, env.Device().UniqueIdentifier());
  EXPECT_EQ(RuntimeStorageData::Sound->volumeSound, 1.0f);  // the sound file was fine
  EXPECT_TRUE(log.Contains(playerFile.string()));
  EXPECT_EQ(log.Count(engine::LogLevel::Success, "Load all data in game"), 1);
  // The bad bytes stay in place and are also copied aside.
  EXPECT_EQ(storage_test::ReadText(playerFile), bytes);
  EXPECT_EQ(storage_test::ReadText(SaveFile::CorruptPath(playerFile)), bytes);

  // The next save puts a good file in place of the damaged one, while the copy set aside keeps the
  // old bytes for recovery.
  RuntimeStorageData::Player->Gold = 5;
  RuntimeStorageData::SaveAllData();
  EXPECT_EQ(storage_test::ReadText(SaveFile::CorruptPath(playerFile)), bytes);
  RuntimeStorageData::Reset();
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 5);
}

// The content is a std::string because several cases are computed by Encode rather than written as
// literals.
struct BadContentCase {
  const char* name;
  std::string content;
};

// GoogleTest finds this function through the type's namespace and prints the case name in place of
// the raw bytes.
void PrintTo(const BadContentCase& c, std::ostream* os) {
  *os << c.name;
}

class RuntimeStorageDataBadFile : public ::testing::TestWithParam<BadContentCase> {};

TEST_P(RuntimeStorageDataBadFile, GivesDefaultsAfterOneErrorLine) {
  storage_test::Env env;
  const fs::path soundFile = RuntimeStorageData::GetPath(Type::SOUND);
  storage_test::WriteText(soundFile, GetParam().content);
  engine::LogCapture log;
  // Called directly for one record, so the result is checked without loading the player file too.
  auto sound = RuntimeStorageData::ReadData<SoundSerializable>(Type::SOUND);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(*sound, SoundSerializable{});
  int errors = 0;
  // The comparison adds 1 for an error line and 0 for other levels, which are not limited here.
  for (const auto& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.Contains(soundFile.string()));
  EXPECT_EQ(storage_test::ReadText(SaveFile::CorruptPath(soundFile)), GetParam().content);
}

// The cases fail at successive layers. Plain JSON is not Base64; sixteen 'x' bytes are valid
// Base64 and two whole blocks, but do not decrypt to a record; the last three decrypt properly and
// fail as JSON, as a field type or as an object. An empty file counts as damaged, unlike a missing
// one. GoogleTest evaluates the list before the first test runs, so Encode uses the passphrase in
// force at startup.
INSTANTIATE_TEST_SUITE_P(
    Contents, RuntimeStorageDataBadFile,
    ::testing::Values(BadContentCase{"Empty", ""},
                      BadContentCase{"NotBase64", "this is not base64!"},
                      BadContentCase{"PlainJson", R"({"isSound":false})"},
                      BadContentCase{"BadPadding", HashLib::Base64Encode(std::string(16, 'x'))},
                      BadContentCase{"NotJsonInside", SaveFile::Encode("isSound=false")},
                      BadContentCase{"WrongFieldType", SaveFile::Encode(R"({"isSound":"no"})")},
                      BadContentCase{"NotAnObject", SaveFile::Encode("[true]")}));

TEST(RuntimeStorageData, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  // The byte 0xFF can't occur in UTF-8, and the JSON library's dump throws on it by default. The
  // save must replace it with U+FFFD, the bytes EF BF BD, so that one bad character does not cost
  // the whole record.
  RuntimeStorageData::Player->Language = "Eng\xff";
  RuntimeStorageData::SaveAllData();
  RuntimeStorageData::Reset();
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Language, "Eng\xef\xbf\xbd");
}

// The record type and the DATATYPE must agree. A mismatch gives a null pointer rather than an
// exception, so a caller has to test the result before using it.
TEST(RuntimeStorageData, ReadDataWithAMismatchedTypeGivesNone) {
  storage_test::Env env;
  EXPECT_EQ(RuntimeStorageData::ReadData<SoundSerializable>(Type::PLAYER), nullptr);
  EXPECT_EQ(RuntimeStorageData::ReadNew<PlayerSerializable>(Type::NONE), nullptr);
  EXPECT_NE(RuntimeStorageData::ReadNew<PlayerSerializable>(Type::PLAYER), nullptr);
}

// A record without fields, which dumps as "{}". The to_json beside it is found through the
// namespace, as the JSON library requires.
struct EmptyRecord {};
void to_json(nlohmann::ordered_json& j, const EmptyRecord&) {
  j = nlohmann::ordered_json::object();
}

TEST(RuntimeStorageData, RecordsThatSerialiseToNothingLeaveTheEarlierFile) {
  storage_test::Env env;
  const fs::path file = env.Dir() / "record";
  storage_test::WriteText(file, "earlier");
  engine::LogCapture log;
  const EmptyRecord empty;
  // Neither an empty object nor a null record may overwrite what is on disk, and neither is logged
  // as a save.
  RuntimeStorageData::Save(&empty, file.string());
  // A bare nullptr carries no record type, so the template argument has to be spelled out.
  RuntimeStorageData::Save<SoundSerializable>(nullptr, file.string());
  EXPECT_EQ(storage_test::ReadText(file), "earlier");
  EXPECT_TRUE(log.Lines().empty());
}

// Without CreateData or ReadData there are no records; saving then does nothing and does not
// throw.
TEST(RuntimeStorageData, SaveWithNoRecordsWritesNoFile) {
  storage_test::Env env;
  RuntimeStorageData::SaveAllData();
  EXPECT_FALSE(fs::exists(RuntimeStorageData::GetPath(Type::PLAYER)));
  EXPECT_FALSE(fs::exists(RuntimeStorageData::GetPath(Type::SOUND)));
}

TEST(RuntimeStorageData, WriteErrorsReachTheCallerNamingTheFile) {
  storage_test::Env env;
  // Two levels of the path do not exist and a save does not create them. CreateData still succeeds
  // because it writes nothing, so the error comes from SaveAllData.
  RuntimeStorageData::SetUpPaths(env.Dir() / "missing" / "dir");
  RuntimeStorageData::CreateData();
  try {
    RuntimeStorageData::SaveAllData();
    FAIL() << "no error";
  } catch (const SaveFileError& e) {
    // The sound record is saved first, so it is the one the message names.
    EXPECT_NE(std::string(e.what()).find(RuntimeStorageData::_dataSound), std::string::npos)
        << e.what();
  }
}

TEST(RuntimeStorageData, DeleteDataLogsSuccessOrNotFound) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  RuntimeStorageData::SaveAllData();
  const std::string path = RuntimeStorageData::GetPath(Type::SOUND);
  engine::LogCapture log;
  RuntimeStorageData::DeleteData(Type::SOUND);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(log.Count(engine::LogLevel::Success, "Delete " + path + " success!"), 1);
  // Deleting a file that is already gone is logged as an error and does not throw.
  RuntimeStorageData::DeleteData(Type::SOUND);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't delete " + path + " because it's not found!"),
            1);
  EXPECT_TRUE(fs::exists(RuntimeStorageData::GetPath(Type::PLAYER)));
}

TEST(RuntimeStorageData, DeletaDataDeletesEveryFileInTheDirectory) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  RuntimeStorageData::SaveAllData();
  // A file that is not a save shows that deletion goes by what the directory holds, not by the
  // known names. Whatever else is stored there goes too.
  storage_test::WriteText(env.Dir() / "other.txt", "x");
  engine::LogCapture log;
  RuntimeStorageData::DeletaData();
  EXPECT_TRUE(fs::is_empty(env.Dir()));
  EXPECT_EQ(log.Count(engine::LogLevel::Success,
                      "Delete " + RuntimeStorageData::GetPath(Type::PLAYER) + " success!"),
            1);
  EXPECT_EQ(log.Count(engine::LogLevel::Success,
                      "Delete " + (env.Dir() / "other.txt").string() + " success!"),
            1);
}

TEST(RuntimeStorageData, PassphraseFromTheSettingsFileRenamesAndRekeysTheFiles) {
  storage_test::Env env;
  // Taken while the built-in passphrase is still in force; the same call after CreateData would
  // hash with the one from the settings file.
  const std::string builtInName = HashLib::GetHashStringAndDeviceID("player.data");
  storage_test::WriteText(env.Dir() / StorageSettings::kFileName,
                          R"({"stringEnCode":"a passphrase set per build"})");
  engine::LogCapture log;
  RuntimeStorageData::CreateData();
  RuntimeStorageData::Player->Gold = 9;
  RuntimeStorageData::SaveAllData();
  const std::string path = RuntimeStorageData::GetPath(Type::PLAYER);
  // The passphrase and "player.data" are joined without a separator before hashing.
  EXPECT_EQ(path, env.Dir().string() + "/" +
                      HashLib::GetHashString("a passphrase set per buildplayer.data"));
  EXPECT_NE(path, env.Dir().string() + "/" + builtInName);
  // The passphrase is the key to the files, so it must not reach the log.
  EXPECT_FALSE(log.Contains("a passphrase set per build"));
  RuntimeStorageData::Reset();
  RuntimeStorageData::ReadData();
  EXPECT_EQ(RuntimeStorageData::Player->Gold, 9);
}

}  // namespace
