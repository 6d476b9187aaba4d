#include "base/json/file_handler.h"

#include <filesystem>
#include <utility>

#include "base/storage/storage_platform.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace {

[[noreturn]] void Fail(const std::string& error) {
  throw FileHandlerError(error);
}

// A fixed ASCII set, independent of the locale; the bytes of multi-byte UTF-8 characters never
// match.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string FileHandler::GetPath(std::string_view name) {
  std::string path = StoragePlatform::PersistentDataPath().string();
  path += "/";
  path += name;
  return path;
}

void FileHandler::WriteFile(const std::string& path, std::string_view content) {
  std::string error;
  if (!engine::WriteFileAtomically(path, content, &error)) Fail(error);
}

std::string FileHandler::ReadFile(const std::string& path) {
  engine::FileRead read = engine::ReadRegularFile(path);
  if (read.status == engine::FileStatus::Missing) return "";
  if (!read.Ok()) Fail(read.error);
  return std::move(read.bytes);
}

void FileHandler::SaveFile(std::string_view content, std::string_view name) {
  const std::string path = GetPath(name);
  LogPath(path);
  WriteFile(path, content);
}

void FileHandler::LogPath(const std::string& path) {
  engine::Log::Info("[FileHandler] {}", path);
}

std::string FileHandler::Between(std::string_view text, std::string_view first,
                                 std::string_view last) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    if (!IsSpace(c) && c != '"') cleaned += c;
  }
  // Both searches start at the beginning of the cleaned text: "a = [ 1, 2 ]" with "[" and "]"
  // becomes "a=[1,2]", from = 2, to = 6, giving "1,2".
  const std::size_t from = cleaned.find(first);
  const std::size_t to = cleaned.find(last);
  if (from == std::string::npos || to == std::string::npos) return "";
  const std::size_t start = from + first.size();
  if (to < start) return "";
  return cleaned.substr(start, to - start);
}

std::map<std::string, std::string> FileHandler::GetDict(std::string_view text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    // Both separators act alike and pairing goes by position, so "a:,b:2" gives the pieces a, b, 2
    // and the result {a: b}.
    if (c == ':' || c == ',') {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  std::map<std::string, std::string> dict;
  // Written as i + 1 because size() - 1 would wrap around when there are no pieces.
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) dict[pieces[i]] = pieces[i + 1];
  return dict;
}
