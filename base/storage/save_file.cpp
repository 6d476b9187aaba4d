/*
 * Turns record JSON into save-file content and back, and wraps the engine's file calls so that
 * their failures become exceptions. KeepAside catches these itself, because it runs while a failed
 * read is being handled.
 */
#include "base/storage/save_file.h"

#include <utility>

#include "base/hash/hash_lib.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

std::string SaveFile::Encode(std::string_view json) {
  return HashLib::EncryptAndDeviceID(HashLib::Base64Encode(json));
}

std::string SaveFile::Decode(std::string_view content) {
  return HashLib::Base64Decode(HashLib::DecryptAndDeviceID(content));
}

std::string SaveFile::ReadAll(const std::filesystem::path& file) {
  engine::FileRead read = engine::ReadRegularFile(file, kMaxBytes);
  if (!read.Ok()) throw SaveFileError(read.error);
  // The move is needed because a member of a local is not moved implicitly on return.
  return std::move(read.bytes);
}

std::filesystem::path SaveFile::CorruptPath(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  // Appends to the name itself: "a/x" becomes "a/x.corrupt", where /= would add a path level.
  aside += ".corrupt";
  return aside;
}

void SaveFile::WriteAtomically(const std::filesystem::path& file, std::string_view bytes) {
  std::string error;
  if (!engine::WriteFileAtomically(file, bytes, &error)) throw SaveFileError(error);
}

bool SaveFile::KeepAside(const std::filesystem::path& file) {
  const std::filesystem::path aside = CorruptPath(file);
  try {
    // Copies the raw bytes without decoding them; a file over kMaxBytes fails in ReadAll and gets
    // no copy.
    WriteAtomically(aside, ReadAll(file));
  } catch (const std::exception& e) {
    engine::Log::Warning("Could not keep the unreadable file {} aside: {}", file.string(),
                         e.what());
    return false;
  }
  engine::Log::Warning("Kept the unreadable file {} as {}", file.string(), aside.string());
  return true;
}
