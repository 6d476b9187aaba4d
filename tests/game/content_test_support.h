// Helpers for the content tests: a scratch "content" folder holding edited copies of the shipped
// JSON files, so each test changes one field and sees the loader's message.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace content_test {

inline std::filesystem::path SourceContentDir() {
  return std::filesystem::path(LOOPSTAGE_SOURCE_DIR) / "content";
}

inline nlohmann::json ReadShipped(const std::string& name) {
  std::ifstream in(SourceContentDir() / name);
  return nlohmann::json::parse(in);
}

// A fresh folder named "content" under the test artifacts, unique per test.
inline std::filesystem::path ScratchContentDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const auto dir =
      std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "content-tests" / name / "content";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::filesystem::path WriteJson(const std::filesystem::path& dir, const std::string& name,
                                       const nlohmann::json& value) {
  const auto path = dir / name;
  std::ofstream(path) << value.dump(2);
  return path;
}

}  // namespace content_test
