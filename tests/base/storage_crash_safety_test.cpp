// Two child processes save the player record in a loop into the same folder and are killed
// with SIGKILL at random moments; the save file must then decode to the record before the
// trial or one of those the children were writing, never to a torn or empty file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "engine/platform/log.h"
#include "storage_fault_injection.h"
#include "storage_test_env.h"

namespace {

using Type = RuntimeStorageData::DATATYPE;

constexpr int kTrials = 1000;

// Big enough that one save takes a while, so kills land inside writes.
void FillRecord(PlayerSerializable& player, int generation) {
  player.Gold = generation;
  player.Modes.assign(2000 + generation % 7 * 300, "Mode" + std::to_string(generation));
}

int DecodedGeneration(const std::string& path) {
  const std::string json = SaveFile::Decode(SaveFile::ReadAll(path));
  return nlohmann::ordered_json::parse(json).at("Gold").get<int>();
}

[[noreturn]] void SaveForever(int generation, int readyFd) {
  engine::Log::SetConsoleEnabled(false);
  FillRecord(*RuntimeStorageData::Player, generation);
  const char ready = 'r';
  (void)!::write(readyFd, &ready, 1);
  for (;;) RuntimeStorageData::SaveAllData();
}

TEST(SaveFileCrashSafety, KilledWriterLeavesTheOldOrTheNewRecord) {
  storage_test::Env env;
  RuntimeStorageData::CreateData();
  FillRecord(*RuntimeStorageData::Player, 0);
  engine::Log::SetConsoleEnabled(false);
  // Kills are spread over about the first three saves of each child, whatever this disk's
  // speed: the range is scaled by one timed save. This calibrates, it asserts nothing.
  std::vector<long> saveMicros;
  for (int i = 0; i < 5; ++i) {
    const auto before = std::chrono::steady_clock::now();
    RuntimeStorageData::SaveAllData();
    saveMicros.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now() - before)
                                               .count()));
  }
  std::ranges::sort(saveMicros);
  const std::string path = RuntimeStorageData::GetPath(Type::PLAYER);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> delayMicros(0, std::max<long>(3 * saveMicros[2], 500));

  int onDisk = 0;
  int sawNew = 0;
  int midWrite = 0;  // kills that left a temporary file: they landed inside a save
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  for (int trial = 1; trial <= kTrials; ++trial) {
    pid_t children[2] = {-1, -1};
    for (int c = 0; c < 2; ++c) {
      int pipeFds[2];
      ASSERT_EQ(::pipe(pipeFds), 0);
      children[c] = ::fork();
      ASSERT_GE(children[c], 0);
      if (children[c] == 0) {
        ::close(pipeFds[0]);
        SaveForever(2 * trial + c, pipeFds[1]);
      }
      ::close(pipeFds[1]);
      char ready = 0;
      ASSERT_EQ(::read(pipeFds[0], &ready, 1), 1);
      ::close(pipeFds[0]);
    }
    // The kill moments are what is random here; nothing is asserted about time.
    for (pid_t child : children) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
      ASSERT_EQ(::kill(child, SIGKILL), 0);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "trial " << trial;
    }

    int generation = -1;
    try {
      generation = DecodedGeneration(path);
    } catch (const std::exception& e) {
      FAIL() << "trial " << trial << ": save file does not decode: " << e.what();
    }
    ASSERT_TRUE(generation == onDisk || generation / 2 == trial)
        << "trial " << trial << ": found generation " << generation << ", expected " << onDisk
        << ", " << 2 * trial << " or " << 2 * trial + 1;
    sawNew += generation / 2 == trial;
    // A killed writer leaves its uniquely named temporary behind; count and clear them.
    const auto leftovers = storage_fault::Leftovers(dir);
    midWrite += !leftovers.empty();
    for (const auto& name : leftovers) std::filesystem::remove(dir / name);
    onDisk = generation;
  }
  engine::Log::SetConsoleEnabled(true);
  // The kills must not all land before the first write, or nothing was tested.
  EXPECT_GT(sawNew, kTrials / 25);
  EXPECT_GT(midWrite, kTrials / 25);
  RecordProperty("new_record_after_kill", sawNew);
  RecordProperty("kills_inside_a_save", midWrite);
}

}  // namespace
