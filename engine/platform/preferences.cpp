/*
 * Holds the preferences as one JSON object in memory, read from the file by the constructor.
 * Getters look a key up through Find and check the stored type before converting; setters and
 * deletes change the object and raise dirty_. Save writes the object out and clears dirty_ only on
 * success, so after a failed save OnShutdown tries once more.
 */
#include "engine/platform/preferences.h"

#include <string>
#include <system_error>

#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace engine {

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

// values_ is assigned only when the parse gave an object; every other way out leaves it the empty
// object it started as.
void Preferences::Load() {
  const FileRead read = ReadRegularFile(file_, kMaxBytes);
  if (read.status == FileStatus::Missing) return;  // no preferences yet
  // In these two cases the file is not renamed and stays where it is.
  if (read.status == FileStatus::Failed || read.status == FileStatus::TooLarge) {
    Log::Warning("[Preferences] Cannot read preferences: {}: starting empty", read.error);
    return;
  }
  std::error_code ec;
  if (read.Ok()) {
    nlohmann::json parsed = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, bad input parses to a discarded value, which is no object. Valid JSON
    // of another kind, such as [1], fails the same test and is set aside too.
    if (parsed.is_object()) {
      values_ = std::move(parsed);
      return;
    }
  }
  // Bad JSON, or a directory or pipe in the file's place: moved aside either way.
  // Keep the bad bytes for a post-mortem; the next Save() writes a clean file.
  std::filesystem::path aside = file_;
  aside += ".corrupt";
  std::filesystem::rename(file_, aside, ec);
  if (ec)
    Log::Warning(
        "[Preferences] Corrupt preferences file {}: starting empty (could not keep it "
        "as {}: {})",
        file_.string(), aside.string(), ec.message());
  else
    Log::Warning("[Preferences] Corrupt preferences file {}: starting empty, kept as {}",
                 file_.string(), aside.string());
}

// The pointer leads into values_, so use it before the next set or delete.
const nlohmann::json* Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (!v || !v->is_number_integer()) return defaultValue;
  return v->get<int>();
}

void Preferences::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const nlohmann::json* v = Find(key);
  // A whole number in the file counts as an integer: 3 answers the default, 3.0 is read. SetFloat
  // stores a double, which is written with its ".0" and so reads back as a float.
  if (!v || !v->is_number_float()) return defaultValue;
  return v->get<float>();
}

void Preferences::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = static_cast<double>(value);
  dirty_ = true;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const nlohmann::json* v = Find(key);
  if (!v || !v->is_string()) return std::string(defaultValue);
  return v->get<std::string>();
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

bool Preferences::HasKey(std::string_view key) const {
  return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting a missing key leaves dirty_ alone, so it causes no write at shutdown.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Preferences::DeleteAll() {
  // An empty object, not null: a saved null would fail the object test in Load and be set aside as
  // corrupt.
  values_ = nlohmann::json::object();
  dirty_ = true;
}

bool Preferences::Save() {
  std::string error;
  // Replacement characters instead of a throw: a bad UTF-8 string must not lose the rest.
  std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  if (!WriteFileAtomically(file_, text, &error)) {
    Log::Error("[Preferences] Cannot save {}: {}", file_.string(), error);
    return false;
  }
  dirty_ = false;
  return true;
}

void Preferences::OnShutdown() {
  // A session that changed nothing writes nothing, so after a corrupt file was moved away no new
  // one appears until a change or an explicit Save.
  if (dirty_) Save();
}

}  // namespace engine
