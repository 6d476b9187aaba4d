// savetool: a support tool for the game's save files.
//   savetool decode FILE         prints the record's JSON
//   savetool encode JSON FILE    writes JSON (an object) as a save file, atomically
//   savetool names               prints the hashed names of the player and sound files
// The passphrase comes from the same settings as the game's ($LOOPSTAGE_SAVE_PASSPHRASE, or
// storage_settings.json in the data directory: --data-dir, else the save file's directory,
// else the platform default). Errors name the file and the step that failed; exit status 1.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "base/hash/hash_lib.h"
#include "base/storage/runtime_storage_data.h"
#include "base/storage/save_file.h"
#include "base/storage/storage_settings.h"
#include "engine/platform/log.h"
#include "engine/platform/paths.h"

namespace fs = std::filesystem;

namespace {

fs::path SettingsDir(const std::string& dataDir, const std::optional<fs::path>& file) {
  if (!dataDir.empty()) return dataDir;
  if (file) {
    const fs::path parent = fs::absolute(*file).parent_path();
    if (!parent.empty()) return parent;
  }
  return engine::Paths::DefaultDataDir();
}

int Decode(const fs::path& file, bool pretty) {
  std::string content;
  try {
    content = SaveFile::ReadAll(file);
  } catch (const std::exception& e) {
    std::cerr << "savetool: " << e.what() << "\n";
    return 1;
  }
  std::string json;
  try {
    json = SaveFile::Decode(content);
  } catch (const std::exception& e) {
    std::cerr << "savetool: " << file.string() << ": cannot decode: " << e.what() << "\n";
    return 1;
  }
  if (pretty) {
    const auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    if (parsed.is_discarded()) {
      std::cerr << "savetool: " << file.string() << ": decoded text is not JSON\n";
      return 1;
    }
    json = parsed.dump(2);
  }
  std::cout << json << "\n";
  return 0;
}

int Encode(const std::string& jsonText, const fs::path& file) {
  nlohmann::ordered_json record;
  try {
    record = nlohmann::ordered_json::parse(jsonText);
  } catch (const std::exception& e) {
    std::cerr << "savetool: JSON for " << file.string() << " does not parse: " << e.what() << "\n";
    return 1;
  }
  if (!record.is_object()) {
    std::cerr << "savetool: JSON for " << file.string() << " must be an object, but is "
              << record.type_name() << "\n";
    return 1;
  }
  try {
    SaveFile::WriteAtomically(file, SaveFile::Encode(record.dump()));
  } catch (const std::exception& e) {
    std::cerr << "savetool: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int Names() {
  std::cout << StaticVariable::DATA_PLAYER << "\t"
            << HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_PLAYER) << "\n"
            << StaticVariable::DATA_SOUND << "\t"
            << HashLib::GetHashStringAndDeviceID(StaticVariable::DATA_SOUND) << "\n";
  return 0;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): std::terminate prints one that escapes
int main(int argc, char** argv) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  CLI::App app{"Decode, encode and name the game's save files"};
  app.require_subcommand(1);
  app.fallthrough();  // --data-dir may follow the subcommand too
  std::string dataDir;
  app.add_option("--data-dir", dataDir,
                 "Directory whose storage_settings.json holds the passphrase");

  std::string decodeFile;
  bool pretty = false;
  auto* decode = app.add_subcommand("decode", "Print the JSON record held by a save file");
  decode->add_option("FILE", decodeFile, "Save file")->required();
  decode->add_flag("--pretty", pretty, "Indent the JSON");

  std::string encodeJson;
  std::string encodeFile;
  auto* encode = app.add_subcommand("encode", "Write a JSON record as a save file");
  encode->add_option("JSON", encodeJson, "The record as JSON text (an object)")->required();
  encode->add_option("FILE", encodeFile, "Save file to write")->required();

  auto* names = app.add_subcommand("names", "Print the hashed names of the two save files");

  CLI11_PARSE(app, argc, argv);

  std::optional<fs::path> file;
  if (decode->parsed()) file = decodeFile;
  if (encode->parsed()) file = encodeFile;
  StorageSettings::Apply(SettingsDir(dataDir, file));

  if (decode->parsed()) return Decode(decodeFile, pretty);
  if (encode->parsed()) return Encode(encodeJson, encodeFile);
  if (names->parsed()) return Names();
  return 1;
}
