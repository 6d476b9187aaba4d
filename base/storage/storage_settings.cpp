/*
 * Picks the save passphrase from the first source that applies and hands it to HashLib. Load
 * changes no shared state; Apply does, so it has to run before file names are derived or content
 * is decoded. Each fallback yields the built-in value instead of failing.
 */
#include "base/storage/storage_settings.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "base/hash/hash_lib.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace {

StorageSettings BuiltIn() {
  return StorageSettings{std::string(HashLib::kDefaultStringEnCode), "built-in"};
}

}  // namespace

StorageSettings StorageSettings::Load(const std::filesystem::path& dataDir) {
  if (const char* fromEnvironment = std::getenv(kEnvironmentVariable)) {
    // A non-empty variable wins without the settings file being opened; an empty one does not fall
    // through to the file either.
    if (*fromEnvironment != '\0') return StorageSettings{fromEnvironment, "environment"};
    engine::Log::Error("[StorageSettings] ${} is set but empty; using the built-in passphrase",
                       kEnvironmentVariable);
    return BuiltIn();
  }
  const std::filesystem::path file = dataDir / kFileName;
  const engine::FileRead read = engine::ReadRegularFile(file, kMaxBytes);
  // Having no settings file is a normal case, so it logs nothing.
  if (read.status == engine::FileStatus::Missing) return BuiltIn();
  if (!read.Ok()) {
    engine::Log::Error("[StorageSettings] {}; using the built-in passphrase", read.error);
    return BuiltIn();
  }
  const auto settings = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, malformed text gives a discarded value; valid JSON such as [1] is stopped
  // by the object check.
  if (settings.is_discarded() || !settings.is_object()) {
    engine::Log::Error("[StorageSettings] {}: not a JSON object; using the built-in passphrase",
                       file.string());
    return BuiltIn();
  }
  auto it = settings.find(kPassphraseKey);
  if (it == settings.end()) return BuiltIn();
  // An absent key was accepted silently above; a present one holding 5, null or "" is reported.
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    engine::Log::Error(
        "[StorageSettings] {}: field \"{}\" must be a non-empty string; using the built-in "
        "passphrase",
        file.string(), kPassphraseKey);
    return BuiltIn();
  }
  return StorageSettings{it->get<std::string>(), file.string()};
}

StorageSettings StorageSettings::Apply(const std::filesystem::path& dataDir) {
  StorageSettings settings = Load(dataDir);
  HashLib::SetStringEnCode(settings.stringEnCode);
  return settings;
}
