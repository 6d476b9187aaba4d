/*
 * Checks the layer that turns JSON into file content and puts it on disk. Encode and Decode apply
 * and undo the Base64 and cipher layers, and WriteAtomically replaces a file by renaming a
 * finished temporary over it, so a failed write leaves the old content readable. KeepAside copies
 * a damaged file to the path given by CorruptPath. Write and read failures arrive as
 * SaveFileError, whereas KeepAside reports failure by its return value and a warning.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/hash/hash_lib.h"
#include "base/storage/save_file.h"
#include "engine/platform/log.h"
#include "storage_fault_injection.h"
#include "storage_test_env.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveFile, EncodeIsBase64OfTheCipherOfBase64OfTheJson) {
  const std::string json = R"({"Gold":1})";
  const std::string content = SaveFile::Encode(json);
  EXPECT_EQ(content, HashLib::EncryptAndDeviceID(HashLib::Base64Encode(json)));
  EXPECT_EQ(HashLib::Base64Decode(HashLib::DecryptAndDeviceID(content)), json);
  EXPECT_EQ(SaveFile::Decode(content), json);
}

TEST(SaveFile, WriteAtomicallyReplacesTheFileAndLeavesNoTemporary) {
  const fs::path dir = storage_test::FreshTestDir();
  const fs::path file = dir / "record";
  // Longer than the new text, so overwriting in place without truncating would leave a visible
  // tail.
  storage_test::WriteText(file, "old contents that are longer");
  SaveFile::WriteAtomically(file, "new");
  EXPECT_EQ(storage_test::ReadText(file), "new");
  // The directory must hold one entry, the record itself, so a temporary left under whatever name
  // is caught.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // private to the app, as its storage is
}

// Saving what the file already holds leaves the file itself alone (no new file renamed over it).
TEST(SaveFile, WriteAtomicallyOfTheSameBytesKeepsTheFile) {
  const fs::path dir = storage_test::FreshTestDir();
  const fs::path file = dir / "record";
  SaveFile::WriteAtomically(file, "same");
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  SaveFile::WriteAtomically(file, "same");
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // An unchanged inode number shows that no new file was renamed into place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  SaveFile::WriteAtomically(file, "other");
  EXPECT_EQ(storage_test::ReadText(file), "other");
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // The old file still exists while the temporary is created, so the two can't share an inode
  // number and a replacement always shows.
  EXPECT_NE(after.st_ino, before.st_ino);
}

TEST(SaveFile, FailedWriteLeavesTheOldFileAndNamesTheFile) {
  const fs::path dir = storage_test::FreshTestDir();
  const fs::path file = dir / "record";
  storage_test::WriteText(file, "good");
  // No room for the temporary file makes the write fail before the rename.
  try {
    // The guard's scope ends with the try block, before the old content is read back below.
    storage_fault::ScopedReadOnlyDir readOnly(dir);
    SaveFile::WriteAtomically(file, "new");
    FAIL() << "no error";
  } catch (const SaveFileError& e) {
    EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
  }
  EXPECT_EQ(storage_test::ReadText(file), "good");
}

// Links planted where a save puts or keeps its bytes: the save never writes through them, so
// nothing outside the data folder changes.
TEST(SaveFile, WriteAtomicallyNeverWritesThroughALink) {
  const fs::path dir = storage_test::FreshTestDir();
  const fs::path outside = dir / "outside.txt";
  storage_test::WriteText(outside, "precious");
  fs::create_directories(dir / "data");
  const fs::path file = dir / "data" / "record";
  // A link at a predictable temporary name: a writer that simply opened "record.tmp" would follow
  // it and overwrite outside.txt.
  fs::create_symlink(outside, file.string() + ".tmp");
  SaveFile::WriteAtomically(file, "new");
  EXPECT_EQ(storage_test::ReadText(file), "new");
  EXPECT_EQ(storage_test::ReadText(outside), "precious");

  const fs::path linked = dir / "data" / "linked";
  fs::create_symlink(outside, linked);
  // When the target itself is a link, the write is refused with an error, and the link is not
  // followed.
  EXPECT_THROW(SaveFile::WriteAtomically(linked, "new"), SaveFileError);
  EXPECT_EQ(storage_test::ReadText(outside), "precious");
}

TEST(SaveFile, ReadAllNamesAMissingFile) {
  const fs::path file = storage_test::FreshTestDir() / "absent";
  try {
    (void)SaveFile::ReadAll(file);
    FAIL() << "no error";
  } catch (const SaveFileError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(SaveFile, KeepAsideCopiesAndReplacesAnEarlierCopy) {
  const fs::path dir = storage_test::FreshTestDir();
  const fs::path file = dir / "record";
  // There is one copy per file, so newer damage replaces the older copy.
  storage_test::WriteText(SaveFile::CorruptPath(file), "older damage");
  storage_test::WriteText(file, "damaged");
  engine::LogCapture log;
  EXPECT_TRUE(SaveFile::KeepAside(file));
  EXPECT_EQ(storage_test::ReadText(file), "damaged");
  // The suffix is spelled out here rather than taken from CorruptPath, which pins it.
  EXPECT_EQ(storage_test::ReadText(dir / "record.corrupt"), "damaged");
  EXPECT_TRUE(log.Contains((dir / "record.corrupt").string()));
}

TEST(SaveFile, KeepAsideOfAnUnreadableFileWarnsAndReportsFalse) {
  const fs::path file = storage_test::FreshTestDir() / "absent";
  engine::LogCapture log;
  // Setting a copy aside is a best effort: failing must not throw, so a load that calls it can
  // carry on with defaults.
  EXPECT_FALSE(SaveFile::KeepAside(file));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
  EXPECT_TRUE(log.Contains(file.string()));
  EXPECT_FALSE(fs::exists(SaveFile::CorruptPath(file)));
}

}  // namespace
