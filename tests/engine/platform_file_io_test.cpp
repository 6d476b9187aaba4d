// The file helper against a data folder built by the test: links, directories, FIFOs,
// devices, unreadable and oversized files, a full disk, a second instance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../base/storage_fault_injection.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/instance_lock.h"
#include "platform_test_support.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file when
// Put returns.
void Put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The status is dropped: a failed read gives empty bytes, which cannot equal the texts the tests
// compare with.
std::string Get(const fs::path& file) {
  const FileRead read = ReadRegularFile(file);
  return read.bytes;
}

// What sits at the target path before the operation.
struct Setup {
  const char* name;
  // outside is a file beyond the data folder that the operation must not touch, even where target
  // links to it.
  std::function<void(const fs::path& target, const fs::path& outside)> make;
};

// The dangling link names outside.txt.none, which does not exist; creating a file through the link
// would make it, and the append test looks for that.
const Setup kHostile[] = {
    {"SymlinkToOutside", [](const fs::path& t, const fs::path& o) { fs::create_symlink(o, t); }},
    {"DanglingSymlink",
     [](const fs::path& t, const fs::path& o) { fs::create_symlink(o.string() + ".none", t); }},
    {"Directory", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
    {"Fifo", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
};

class HostileTarget : public ::testing::TestWithParam<Setup> {
 protected:
  // The data folder has to exist before make can put anything in it, and make gets a target path
  // where nothing stands yet.
  void SetUp() override {
    dir_ = testing::FreshTestDir();
    fs::create_directories(dir_ / "data");
    outside_ = dir_ / "outside.txt";
    Put(outside_, "precious");
    target_ = dir_ / "data" / "record";
    GetParam().make(target_, outside_);
  }
  fs::path dir_, outside_, target_;
};

TEST_P(HostileTarget, ReplacingWriteRefusesAndLeavesEverythingAlone) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(target_, "new", &error));
  EXPECT_NE(error.find("record"), std::string::npos) << error;
  EXPECT_EQ(Get(outside_), "precious");
  // exists follows links and reports a dangling one as missing, hence the separate look at the
  // entry itself.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(target_)) || fs::exists(target_));
  // A regular file here would mean that the new content had taken the place of the link, folder or
  // FIFO.
  EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(target_)));
}

TEST_P(HostileTarget, AppendRefusesWithoutBlockingOrFollowing) {
  std::string error;
  // A plain open of a FIFO for writing waits until someone opens it for reading, and this test has
  // no reader, so a blocking open would hang.
  EXPECT_FALSE(AppendToFile(target_, "line\n", &error));
  EXPECT_NE(error.find("record"), std::string::npos) << error;
  EXPECT_EQ(Get(outside_), "precious");
  EXPECT_FALSE(fs::exists(outside_.string() + ".none"));
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileTarget, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
  const char* name;
  std::function<fs::path(const fs::path& dir)> make;
  FileStatus expected;
};

const ReadCase kReads[] = {
    {"Regular",
     [](const fs::path& d) {
       Put(d / "f", "abc");
       return d / "f";
     },
     FileStatus::Ok},
    {"Empty",
     [](const fs::path& d) {
       Put(d / "f", "");
       return d / "f";
     },
     FileStatus::Ok},
    {"Missing", [](const fs::path& d) { return d / "none"; }, FileStatus::Missing},
    {"Directory",
     [](const fs::path& d) {
       fs::create_directory(d / "f");
       return d / "f";
     },
     FileStatus::NotRegular},
    {"Fifo",
     [](const fs::path& d) {
       ::mkfifo((d / "f").c_str(), 0600);
       return d / "f";
     },
     FileStatus::NotRegular},
    {"Device", [](const fs::path&) { return fs::path("/dev/zero"); }, FileStatus::NotRegular},
    {"TooLarge",
     [](const fs::path& d) {
       // One byte over the limit of 100 that the test passes to ReadRegularFile.
       Put(d / "f", std::string(101, 'x'));
       return d / "f";
     },
     FileStatus::TooLarge},
    {"NotUtf8Name",
     [](const fs::path& d) {
       // The bytes E9 and FF do not form valid UTF-8 here, so the name has to go through as raw
       // bytes, without a conversion that could throw.
       const fs::path f = d / std::string("caf\xE9\xFF");
       Put(f, "abc");
       return f;
     },
     FileStatus::Ok},
};

class ReadFile : public ::testing::TestWithParam<ReadCase> {};

// Two cases would hang a plain reader: opening a FIFO with no writer blocks, and /dev/zero never
// reaches an end.
TEST_P(ReadFile, ReturnsTheStatusNeverThrowsNorBlocks) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir);
  const fs::path file = GetParam().make(dir);
  const FileRead read = ReadRegularFile(file, 100);
  EXPECT_EQ(read.status, GetParam().expected) << read.error;
  // An error text is there exactly when the status is not Ok, and a failed read hands over no
  // partial content.
  EXPECT_EQ(read.error.empty(), read.Ok());
  if (!read.Ok()) {
    EXPECT_TRUE(read.bytes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ReadFile, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileIo, UnreadableFileIsAnErrorNamingIt) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir);
  Put(dir / "secret", "x");
  fs::permissions(dir / "secret", fs::perms::none);
  storage_fault::ScopedReadOnlyDir dropRoot(dir);  // also drops root's override
  const FileRead read = ReadRegularFile(dir / "secret");
  EXPECT_EQ(read.status, FileStatus::Failed);
  EXPECT_NE(read.error.find("secret"), std::string::npos);
}

TEST(FileIo, FullDiskLeavesTheOldFileAndNoTemporary) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir);
  Put(dir / "record", "old");
  std::string error;
  {
    // The fault ends with this block, so the checks below read the folder under normal conditions.
    storage_fault::ScopedFullDisk full(2);
    EXPECT_FALSE(WriteFileAtomically(dir / "record", "a new and longer record", &error));
  }
  EXPECT_EQ(Get(dir / "record"), "old");
  // The one entry is record itself; a temporary left by the failed write would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(FileIo, StaleTemporaryOrLinkBesideTheTargetIsNeverUsed) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir / "data");
  Put(dir / "outside", "precious");
  // Names a writer with a fixed temporary name would have used.
  fs::create_symlink(dir / "outside", dir / "data" / "record.tmp");
  // Writing through either link would overwrite the outside file; the write has to succeed all the
  // same, with neither link in its way.
  fs::create_symlink(dir / "outside", dir / "data" / ".record.tmp");
  ASSERT_TRUE(WriteFileAtomically(dir / "data" / "record", "new"));
  EXPECT_EQ(Get(dir / "data" / "record"), "new");
  EXPECT_EQ(Get(dir / "outside"), "precious");
}

TEST(FileIo, AppendsToARegularFile) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir);
  // The first call also creates the file; the second must add after what is there.
  ASSERT_TRUE(AppendToFile(dir / "log", "a\n"));
  ASSERT_TRUE(AppendToFile(dir / "log", "b\n"));
  EXPECT_EQ(Get(dir / "log"), "a\nb\n");
}

TEST(InstanceLockTest, SecondInstanceIsRefusedNamingTheFolderUntilTheFirstEnds) {
  const fs::path dir = testing::FreshTestDir();
  std::string error;
  auto first = InstanceLock::Acquire(dir, &error);
  ASSERT_TRUE(first) << error;
  // Both attempts come from this process, so the lock must conflict there too; classic fcntl
  // record locks, held per process, would let the second through.
  EXPECT_FALSE(InstanceLock::Acquire(dir, &error));
  EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
  // Destroying the lock object releases the folder, so the next Acquire succeeds.
  first.reset();
  EXPECT_TRUE(InstanceLock::Acquire(dir, &error)) << error;
}

TEST(InstanceLockTest, LinkedLockFileIsRefused) {
  const fs::path dir = testing::FreshTestDir();
  fs::create_directories(dir);
  Put(dir / "outside", "precious");
  // The link stands under the very name Acquire uses, so an open that followed it would reach the
  // outside file.
  fs::create_symlink(dir / "outside", dir / InstanceLock::kFileName);
  std::string error;
  EXPECT_FALSE(InstanceLock::Acquire(dir, &error));
  EXPECT_EQ(Get(dir / "outside"), "precious");
}

}  // namespace
}  // namespace engine
