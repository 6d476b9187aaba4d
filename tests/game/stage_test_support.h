// A scratch folder of the running test under the test artifacts, emptied first: the stage's
// tests keep their loops, records and figure files there. Main thread.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace stage_test {

inline std::filesystem::path ScratchDir(const std::string& what) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  const std::filesystem::path dir =
      std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "stage" / name / what;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace stage_test
