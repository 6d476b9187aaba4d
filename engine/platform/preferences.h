// Key-value preferences (ints, floats, strings), kept in one JSON file under the data dir and
// written atomically by Save() and at engine shutdown. A corrupt file never throws: it is set
// aside as "<file>.corrupt" with a warning and the store starts empty. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class Preferences final : public EngineService {
 public:
  // A preferences file is a few hundred bytes; a bigger one is not read into memory.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

  // Reads `file` now when it exists (usually Paths::PersistentDataPath() / "prefs.json").
  explicit Preferences(std::filesystem::path file);

  // A key holding another type answers the default, as a missing key does.
  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetFloat(std::string_view key, float value);
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);

  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file now; false (with an error line naming the file) when it could not.
  bool Save();

  [[nodiscard]] const std::filesystem::path& File() const { return file_; }

  void OnShutdown() override;

 private:
  void Load();
  [[nodiscard]] const nlohmann::json* Find(std::string_view key) const;

  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
};

}  // namespace engine
