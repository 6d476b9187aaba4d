// The support tool, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "base/hash/hash_lib.h"
#include "base/storage/save_file.h"
#include "base/storage/storage_settings.h"
#include "storage_test_env.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 means that the tool could not be started or did not exit normally, for example
// because a signal ended it.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Wraps an argument in single quotes for the shell, where nothing inside is special except the
// quote itself. That one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. JSON arguments with double quotes and braces pass through unchanged.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// popen gives a pipe for standard output alone, so standard error is sent to stderr.txt in the
// test directory and read back from there. The directory must therefore exist before the call.
Result RunTool(const fs::path& dir, const std::vector<std::string>& args) {
  std::string command = Quote(LOOPSTAGE_SAVETOOL);
  for (const auto& arg : args) command += " " + Quote(arg);
  command += " 2>" + Quote((dir / "stderr.txt").string());
  Result result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
  // pclose waits for the tool to end, so it has to come before stderr.txt is read, or the text
  // could be incomplete.
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = storage_test::ReadText(dir / "stderr.txt");
  return result;
}

// The tool inherits this process's environment, so the passphrase variable is cleared first;
// otherwise a value set on the developer's machine would change names and keys in the tool.
class SaveTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv(StorageSettings::kEnvironmentVariable);
    dir_ = storage_test::FreshTestDir();
  }
  // The passphrase is a static of the hash helper: a test that set another puts it back.
  void TearDown() override { HashLib::SetStringEnCode(std::string(HashLib::kDefaultStringEnCode)); }
  fs::path dir_;
};

TEST_F(SaveTool, NamesPrintsTheTwoHashedFileNames) {
  const Result r = RunTool(dir_, {"--data-dir", dir_.string(), "names"});
  EXPECT_EQ(r.status, 0) << r.err;
  // One line per record: the plain name, a tab, then the hashed name. Computing the hash in this
  // process checks that the tool and the library agree.
  EXPECT_EQ(r.out, "player.data\t" + HashLib::GetHashStringAndDeviceID("player.data") +
                       "\nsound.data\t" + HashLib::GetHashStringAndDeviceID("sound.data") + "\n");
}

TEST_F(SaveTool, EncodeThenDecodeRoundTripsTheRecord) {
  const fs::path file = dir_ / "save";
  const std::string json = R"({"Id":"x","Gold":3,"Modes":["Normal"]})";
  Result r = RunTool(dir_, {"encode", json, file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Decoding here, not with the tool, proves that the file is in the game's own format and not
  // merely one the tool can read back.
  EXPECT_EQ(SaveFile::Decode(storage_test::ReadText(file)), json);
  r = RunTool(dir_, {"decode", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The tool adds a newline after the record and keeps the field order as it was given.
  EXPECT_EQ(r.out, json + "\n");
}

TEST_F(SaveTool, DecodeReadsFilesTheGameWrote) {
  const fs::path file = dir_ / "game-file";
  storage_test::WriteText(file, SaveFile::Encode(R"({"isSound":false})"));
  const Result r = RunTool(dir_, {"decode", "--pretty", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\n  \"isSound\": false\n}\n");
}

TEST_F(SaveTool, UsesThePassphraseOfTheSettingsBesideTheFile) {
  // No --data-dir is passed to encode below, so the settings have to be found through the
  // directory of the save file.
  storage_test::WriteText(dir_ / StorageSettings::kFileName, R"({"stringEnCode":"custom"})");
  const fs::path file = dir_ / "save";
  ASSERT_EQ(RunTool(dir_, {"encode", "{\"Gold\":1}", file.string()}).status, 0);
  // The settings changed the passphrase in the tool's process alone. This one still holds the
  // built-in passphrase, so decoding must fail until the next line sets the same one.
  EXPECT_THROW((void)SaveFile::Decode(storage_test::ReadText(file)), std::exception);
  HashLib::SetStringEnCode("custom");
  EXPECT_EQ(SaveFile::Decode(storage_test::ReadText(file)), "{\"Gold\":1}");
  // Here --data-dir follows the subcommand, while the names test puts it in front; both orders
  // must work.
  const Result names = RunTool(dir_, {"names", "--data-dir", dir_.string()});
  EXPECT_NE(names.out.find(HashLib::GetHashStringAndDeviceID("player.data")), std::string::npos);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;  // "{dir}" is replaced by the test directory
  std::string fileContent;        // written to {dir}/file first when not empty
  const char* mentions;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// SaveTool already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class SaveToolFailure : public SaveTool, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveToolFailure, NamesTheFileAndWhatFailed) {
  if (!GetParam().fileContent.empty())
    storage_test::WriteText(dir_ / "file", GetParam().fileContent);
  std::vector<std::string> args;
  std::string path;
  // Each argument is copied because the case itself is const and shared.
  for (std::string arg : GetParam().args) {
    if (auto at = arg.find("{dir}"); at != std::string::npos) {
      // 5 is the length of "{dir}". The path is remembered so that the error text can be checked
      // for it.
      arg.replace(at, 5, dir_.string());
      path = arg;
    }
    args.push_back(arg);
  }
  const Result r = RunTool(dir_, args);
  EXPECT_EQ(r.status, 1);
  // Errors go to standard error alone, so a script reading the output never takes a message for a
  // record.
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().mentions), std::string::npos) << r.err;
}

// Each case stops at a different step. Cutting the first character leaves a Base64 length that is
// not a multiple of four, while "%%%%" has the right length and fails on its characters. The two
// bad JSON texts are refused by encode, and the last case has good JSON but no directory to write
// into.
INSTANTIATE_TEST_SUITE_P(
    Errors, SaveToolFailure,
    ::testing::Values(
        FailureCase{"MissingFile", {"decode", "{dir}/absent"}, "", "open for reading"},
        FailureCase{"Truncated",
                    {"decode", "{dir}/file"},
                    SaveFile::Encode("{\"Gold\":1}").substr(1),
                    "cannot decode"},
        FailureCase{"NotBase64", {"decode", "{dir}/file"}, "%%%%", "invalid Base64"},
        FailureCase{"BadJson", {"encode", "{\"Gold\":", "{dir}/out"}, "", "does not parse"},
        FailureCase{"NotAnObject", {"encode", "[1]", "{dir}/out"}, "", "must be an object"},
        FailureCase{"NoDirectory", {"encode", "{}", "{dir}/no/such/out"}, "", "create failed"}));

TEST_F(SaveTool, WithoutASubcommandPrintsUsageAndFails) {
  const Result r = RunTool(dir_, {"--data-dir", dir_.string()});
  // The exact code is left open here, unlike the status of 1 required for failures on a file.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("subcommand"), std::string::npos) << r.err;
}

}  // namespace
