// The player's kept mixes: `.loopmix` files in one folder of the data folder, named after the
// theme and the time of the save ("Loopstage Normal 2026-12-23 01-30-00.loopmix"). Lists them
// with what the "My mixes" screen shows, saves (replacing writes), renames and deletes. Every
// failure is a value with a message; nothing throws. Main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/mix/mix_document.h"

struct MixEntry {
  std::filesystem::path file;
  std::string name;  // the file name without its extension
  GameStyle theme = GameStyle::Normal;
  double seconds = 0;
  std::string created;
  std::string problem;  // set when the file does not read: the entry shows it instead
};

class MixLibrary {
 public:
  static constexpr std::string_view kExtension = ".loopmix";
  static constexpr size_t kMostNameBytes = 120;

  // The folder "mixes" under `dataDir`.
  explicit MixLibrary(const std::filesystem::path& dataDir);

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

  // Writes `mix` under a new name from its theme and `when`; the file, or none with `error`.
  std::optional<std::filesystem::path> Save(MixDocument mix,
                                            std::chrono::system_clock::time_point when,
                                            std::string* error = nullptr) const;
  // Every mix file of the folder, newest name first.
  [[nodiscard]] std::vector<MixEntry> List() const;
  // Gives `file` the name `name` (no extension, no path); the new file, or none with `error`
  // (an empty or unsafe name, one already taken, a file outside the folder).
  std::optional<std::filesystem::path> Rename(const std::filesystem::path& file,
                                              std::string_view name,
                                              std::string* error = nullptr) const;
  bool Delete(const std::filesystem::path& file, std::string* error = nullptr) const;

  // Reads any mix file (from the folder, the command line or a drop), at most
  // MixDocument::kMaxFileBytes of it.
  [[nodiscard]] static MixReadResult Load(const std::filesystem::path& file,
                                          const class CharacterDataSO* catalog = nullptr);

 private:
  [[nodiscard]] bool Holds(const std::filesystem::path& file) const;

  std::filesystem::path folder_;
};
