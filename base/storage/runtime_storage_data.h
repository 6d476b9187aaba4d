// RuntimeStorageData: the static store of the player's two records (player and sound). It
// decides where their save files live (hashed names in the persistent data directory), reads
// them at launch or makes defaults, and writes them when the app pauses or quits. Reading
// never fails the launch: a missing file gives defaults silently, an unreadable one gives
// defaults after one error line and is kept aside as "<file>.corrupt". Writes replace a file
// atomically and throw SaveFileError on failure. Main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "base/static/static_variable.h"
#include "base/storage/player_serializable.h"
#include "base/storage/sound_serializable.h"

class RuntimeStorageData {
 public:
  // NONE stands for the null type (NULL is a macro in C++).
  enum class DATATYPE { NONE = 0, SOUND = 1, PLAYER = 2 };

  // The live records; null until ReadData or CreateData, then the same objects for the run.
  static inline std::unique_ptr<PlayerSerializable> Player;
  static inline std::unique_ptr<SoundSerializable> Sound;

  // The data directory + "/", and the two save files in it. Set on first use.
  static inline std::string _path;
  static inline std::string _dataSound;
  static inline std::string _dataPlayer;

  // Applies the storage settings of `dataDir` (the passphrase) and derives the file paths.
  // Runs by itself with the engine's data directory before the first use; tools and tests
  // call it to point the store elsewhere.
  static void SetUpPaths(const std::filesystem::path& dataDir);

  [[nodiscard]] static bool IsReady() { return Sound != nullptr && Player != nullptr; }

  // Whether either save file is there (whatever it holds): the launch then reads them
  // even when the preferences that mark an earlier launch were lost.
  [[nodiscard]] static bool HasSaveFiles();

  // Both also clear what a save killed mid-write left beside the files.
  static void ReadData();
  static void CreateData();
  // Sound first, then player, each attempted even when the other fails; the first write
  // error then propagates (SaveFileError).
  static void SaveAllData();

  template <typename T>
  [[nodiscard]] static std::unique_ptr<T> ReadData(DATATYPE type) {
    auto record = ReadNew<T>(type);
    if (!record) return nullptr;
    const bool read =
        ReadRecord(type, [&](const nlohmann::ordered_json& j) { from_json(j, *record); });
    if (read) return record;
    return ReadNew<T>(type);
  }

  // A fresh default record; null when `type` is not the type of T.
  template <typename T>
  [[nodiscard]] static std::unique_ptr<T> ReadNew(DATATYPE type) {
    if constexpr (std::is_same_v<T, PlayerSerializable>) {
      if (type == DATATYPE::PLAYER) return std::make_unique<T>();
    } else if constexpr (std::is_same_v<T, SoundSerializable>) {
      if (type == DATATYPE::SOUND) return std::make_unique<T>();
    }
    return nullptr;
  }

  static void DeleteData(DATATYPE type);
  // Deletes every file in the data directory.
  static void DeletaData();
  [[nodiscard]] static std::string GetPath(DATATYPE type);

  // Writes one record: nothing for null or a record whose JSON is empty or "{}".
  template <typename T>
  static void Save(const T* record, const std::string& path) {
    if (!record) return;
    // Bytes that are not UTF-8 become U+FFFD rather than making the whole save fail.
    SaveJson(nlohmann::ordered_json(*record).dump(-1, ' ', false,
                                                  nlohmann::ordered_json::error_handler_t::replace),
             path);
  }

  // Drops the records and the paths (tests and tools start each run from scratch).
  static void Reset();

 private:
  static void EnsurePaths();
  // Temporaries of the two save files left by a save the process died in (the launch holds
  // the data folder alone).
  static void RemoveLeftovers();
  // Decodes the type's file and hands its JSON to `apply`. False when there is no file or
  // any step (read, decode, parse, apply) failed; a failure is logged and the file kept
  // aside.
  static bool ReadRecord(DATATYPE type,
                         const std::function<void(const nlohmann::ordered_json&)>& apply);
  static void SaveJson(const std::string& json, const std::string& path);
};
