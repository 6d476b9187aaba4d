/*
 * Keeps the two records in memory and moves them between their save files and the game. Reading
 * runs from path lookup through decoding and JSON parsing into a default record; saving runs the
 * same chain backwards. The static paths are shared by these steps and derived on first use, after
 * the passphrase they depend on is set.
 */
#include "base/storage/runtime_storage_data.h"

#include <exception>
#include <vector>

#include "base/hash/hash_lib.h"
#include "base/storage/save_file.h"
#include "base/storage/storage_platform.h"
#include "base/storage/storage_settings.h"
#include "engine/platform/log.h"

namespace fs = std::filesystem;

void RuntimeStorageData::SetUpPaths(const fs::path& dataDir) {
  // Must come first: the file names below are hashed with the passphrase this sets, so the other
  // order would look for different files.
  StorageSettings::Apply(dataDir);
  _path = dataDir.string() + "/";
  _dataSound = _path + HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_SOUND);
  _dataPlayer = _path + HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_PLAYER);
}

void RuntimeStorageData::EnsurePaths() {
  // An empty _path means "not set up", so a directory chosen earlier through SetUpPaths stays in
  // force until Reset clears it.
  if (_path.empty()) SetUpPaths(StoragePlatform::PersistentDataPath());
}

void RuntimeStorageData::ReadData() {
  // The assignment destroys any earlier record, so raw pointers into it must not be kept across a
  // reload.
  Sound = ReadData<SoundSerializable>(DATATYPE::SOUND);
  Player = ReadData<PlayerSerializable>(DATATYPE::PLAYER);
  engine::Log::Success("Load all data in game");
}

void RuntimeStorageData::CreateData() {
  Sound = ReadNew<SoundSerializable>(DATATYPE::SOUND);
  Player = ReadNew<PlayerSerializable>(DATATYPE::PLAYER);
  engine::Log::Success("Load all data in game");
}

void RuntimeStorageData::SaveAllData() {
  EnsurePaths();
  // A record that cannot be written must not keep the other one from being saved.
  std::exception_ptr failure;
  auto attempt = [&failure](const auto* record, const std::string& path) {
    try {
      Save(record, path);
    } catch (const SaveFileError&) {
      // Only the first write error is held back for the rethrow. Another exception type is not
      // caught here and ends the save at once.
      if (!failure) failure = std::current_exception();
    }
  };
  attempt(Sound.get(), _dataSound);
  attempt(Player.get(), _dataPlayer);
  if (failure) std::rethrow_exception(failure);
  engine::Log::Success("Save all data in game");
}

std::string RuntimeStorageData::GetPath(DATATYPE type) {
  EnsurePaths();
  switch (type) {
    case DATATYPE::PLAYER:
      return _dataPlayer;
    case DATATYPE::SOUND:
      return _dataSound;
    case DATATYPE::NONE:
      break;
  }
  return "";
}

bool RuntimeStorageData::ReadRecord(
    DATATYPE type, const std::function<void(const nlohmann::ordered_json&)>& apply) {
  const std::string path = GetPath(type);
  std::error_code ec;
  // With the error code, a path that cannot be checked counts as no file: defaults, no exception
  // and no copy kept aside.
  if (path.empty() || !fs::exists(path, ec)) return false;
  try {
    const std::string json = SaveFile::Decode(SaveFile::ReadAll(path));
    // A throw inside apply can leave the record half filled, which is why ReadData discards it on
    // false and builds a new one.
    apply(nlohmann::ordered_json::parse(json));
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("[RuntimeStorageData] {}: {}", path, e.what());
  }
  SaveFile::KeepAside(path);
  return false;
}

void RuntimeStorageData::SaveJson(const std::string& json, const std::string& path) {
  if (json.empty() || json == "{}") return;
  engine::Log::Success(json);
  SaveFile::WriteAtomically(path, SaveFile::Encode(json));
}

void RuntimeStorageData::DeleteData(DATATYPE type) {
  const std::string path = GetPath(type);
  std::error_code ec;
  if (!path.empty() && fs::remove(path, ec)) {
    engine::Log::Success("Delete " + path + " success!");
  } else {
    engine::Log::Error("Can't delete " + path + " because it's not found!");
  }
}

void RuntimeStorageData::DeletaData() {
  EnsurePaths();
  std::error_code ec;
  // Names are gathered before deleting, since removing entries during a directory walk may or may
  // not affect what the iterator returns. Subfolders are not entered.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(_path, ec)) {
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    if (fs::remove(file, ec)) engine::Log::Success("Delete " + file.string() + " success!");
  }
}

void RuntimeStorageData::Reset() {
  Player.reset();
  Sound.reset();
  _path.clear();
  _dataSound.clear();
  _dataPlayer.clear();
  // The passphrase came with the paths (the storage settings beside the saves).
  HashLib::SetStringEnCode(std::string(HashLib::kDefaultStringEnCode));
}
