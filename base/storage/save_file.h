// The save-file format and its safe handling on disk. Content = Base64(TripleDES(Base64(JSON)))
// under HashLib's key; writes replace the file atomically (temporary file in the same
// directory, flushed and synced, then renamed) so a crash leaves the old file or the new one;
// a file that fails to decode is copied aside as "<file>.corrupt". Static; callers serialise
// writes to the same file (the game writes from the main thread only).
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// A file could not be read or written; the message names the file and the failing step.
class SaveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SaveFile {
 public:
  // JSON text -> file content.
  [[nodiscard]] static std::string Encode(std::string_view json);
  // File content -> JSON text; throws HashLibError when the content does not decode.
  [[nodiscard]] static std::string Decode(std::string_view content);

  // Far above any real record; a bigger file is not read into memory.
  static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

  // The whole file; throws SaveFileError naming the file (also for a directory, a pipe or a
  // file over kMaxBytes).
  [[nodiscard]] static std::string ReadAll(const std::filesystem::path& file);
  // Replaces `file` with `bytes` (engine::WriteFileAtomically) or throws SaveFileError naming
  // the file, leaving it unchanged. A file already holding exactly `bytes` is left as it is.
  static void WriteAtomically(const std::filesystem::path& file, std::string_view bytes);

  [[nodiscard]] static std::filesystem::path CorruptPath(const std::filesystem::path& file);
  // Copies `file` to CorruptPath(file), replacing an earlier copy; the file itself stays.
  // Returns false (after a warning naming the file) when the copy could not be made.
  static bool KeepAside(const std::filesystem::path& file);
};
