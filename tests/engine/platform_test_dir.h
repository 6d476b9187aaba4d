// A fresh directory per test under the build's test artifacts, removed before use.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace engine::testing {

inline std::filesystem::path FreshTestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "platform" /
                              (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  return dir;
}

}  // namespace engine::testing
