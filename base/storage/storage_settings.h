// Settings of the save files: the passphrase HashLib keys the cipher and the file names with.
// Read from $LOOPSTAGE_SAVE_PASSPHRASE, else the "stringEnCode" key of the file
// "storage_settings.json" in the data directory, else the built-in default, so a build or an
// installation can change it while existing files keep working. The value is never logged.
// Static; called at start-up before any save file is touched.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

struct StorageSettings {
  static constexpr const char* kEnvironmentVariable = "LOOPSTAGE_SAVE_PASSPHRASE";
  static constexpr const char* kFileName = "storage_settings.json";
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 10;
  static constexpr const char* kPassphraseKey = "stringEnCode";

  std::string stringEnCode;
  // Where the passphrase came from: "environment", the settings file's path, or "built-in".
  std::string source;

  // A settings file that cannot be read or has a bad "stringEnCode" gives an error line
  // naming the file and the field, and the built-in value.
  [[nodiscard]] static StorageSettings Load(const std::filesystem::path& dataDir);
  // Load, then hand the passphrase to HashLib.
  static StorageSettings Apply(const std::filesystem::path& dataDir);
};
