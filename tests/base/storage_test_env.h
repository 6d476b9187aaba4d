// Test support for the storage helpers: a fresh directory per test under the build's test
// artifacts, and a headless engine whose Paths, Preferences and Device live in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/storage/runtime_storage_data.h"
#include "base/storage/storage_settings.h"
#include "engine/backend/headless/headless_runner.h"
#include "engine/platform/device.h"
#include "engine/platform/paths.h"
#include "engine/platform/preferences.h"

namespace storage_test {

inline std::filesystem::path FreshTestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::filesystem::path dir = std::filesystem::path(LOOPSTAGE_TEST_ARTIFACTS) / "storage" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A headless engine with the platform services over a fresh data directory; the storage
// store starts empty and points at that directory.
class Env {
 public:
  Env() : dir_(FreshTestDir()) {
    ::unsetenv(
        StorageSettings::kEnvironmentVariable);  // the built-in passphrase unless a test says
    auto& engine = runner_.GetEngine();
    engine.AddService<engine::Paths>(dir_);
    engine.AddService<engine::Preferences>(dir_ / "prefs.json");
    device_ = &engine.AddService<engine::Device>(dir_);
    RuntimeStorageData::Reset();
  }
  ~Env() { RuntimeStorageData::Reset(); }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  [[nodiscard]] const std::filesystem::path& Dir() const { return dir_; }
  [[nodiscard]] engine::Device& Device() { return *device_; }
  [[nodiscard]] engine::HeadlessRunner& Runner() { return runner_; }

 private:
  std::filesystem::path dir_;
  engine::HeadlessRunner runner_;
  engine::Device* device_ = nullptr;
};

}  // namespace storage_test
