// A second game started on a data folder another one is using says which folder is in use and
// quits before writing anything there; once the first is gone, the folder is free again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/platform/instance_lock.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string err;
};

GameRun RunGame(const fs::path& dataDir, const fs::path& scratch) {
  const fs::path err = scratch / "stderr.txt";
  const std::string command = std::string("'") + LOOPSTAGE_GAME +
                              "' --headless --frames 3 --data-dir '" + dataDir.string() + "' 2>'" +
                              err.string() + "' >/dev/null";
  GameRun run;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

// Every file of the folder with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Listing(const fs::path& dir) {
  std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().string()] = {e.file_size(), e.last_write_time()};
  return files;
}

TEST(SecondInstance, IsRefusedNamingTheFolderAndWritesNothing) {
  const fs::path root = fs::path(LOOPSTAGE_TEST_ARTIFACTS) / "second-instance";
  fs::remove_all(root);
  const fs::path data = root / "data";
  fs::create_directories(data);
  // A first run leaves the data folder as a player's would be.
  ASSERT_EQ(RunGame(data, root).status, 0);
  const auto before = Listing(data);
  ASSERT_FALSE(before.empty());

  std::string error;
  {
    // The first instance: the same advisory lock a running game holds.
    auto first = engine::InstanceLock::Acquire(data, &error);
    ASSERT_TRUE(first) << error;
    const GameRun second = RunGame(data, root);
    EXPECT_NE(second.status, 0);
    EXPECT_NE(second.err.find(data.string()), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
    EXPECT_EQ(Listing(data), before) << "the second instance wrote into the folder";
  }
  EXPECT_EQ(RunGame(data, root).status, 0) << "the folder is free once the first is gone";
}

}  // namespace
