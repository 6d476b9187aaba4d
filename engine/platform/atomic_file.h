// The one way the game touches its files on disk.
//
// Replacing writes: the bytes go to a temporary file with a unique name in the same directory
// (created with O_CREAT|O_EXCL|O_NOFOLLOW, so neither a second writer nor a planted link can
// share it), are synced, then renamed over the target, and the directory is synced; a reader
// sees the old file or the new one, never half of one. A target already holding exactly those
// bytes is left as it is (nothing written, nothing synced).
// Appends: O_NOFOLLOW, and only onto a regular file.
// Reads: only regular files (a directory, FIFO or device is refused without blocking), at most
// a given size, errors returned as values naming the file; nothing here throws.
// Any thread; callers serialise writes to the same file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class FileStatus {
  Ok,
  Missing,     // nothing at that path
  NotRegular,  // a directory, FIFO, device, socket, or (for writes and appends) a link
  TooLarge,    // bigger than the caller's bound
  Failed,      // any other error (permissions, I/O)
};

struct FileRead {
  FileStatus status = FileStatus::Failed;
  std::string bytes;  // the whole file when Ok, else empty
  std::string error;  // names the file and the cause; empty when Ok
  [[nodiscard]] bool Ok() const { return status == FileStatus::Ok; }
};

// Large enough for every file the game writes or ships as text or JSON.
inline constexpr std::size_t kDefaultMaxReadBytes = std::size_t{64} << 20;

[[nodiscard]] FileRead ReadRegularFile(const std::filesystem::path& file,
                                       std::size_t maxBytes = kDefaultMaxReadBytes) noexcept;

// At most the first `bytes` bytes of a regular file (fewer when it is shorter), with the same
// refusals as ReadRegularFile.
[[nodiscard]] FileRead ReadFileStart(const std::filesystem::path& file, std::size_t bytes) noexcept;

// Whether `file` is a regular file holding exactly `bytes`.
[[nodiscard]] bool FileHolds(const std::filesystem::path& file, std::string_view bytes) noexcept;

// Returns false and fills `error` (when given) on failure; the target is then unchanged. A
// link or a non-regular file at the target is refused, not followed or replaced.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                       std::string* error = nullptr) noexcept;

// Removes the temporaries that writers of `file` killed mid-write left beside it (regular
// files only). For a process that knows no other writer of `file` runs, such as the one
// holding the data folder's instance lock.
void RemoveLeftoverTemporaries(const std::filesystem::path& file) noexcept;

// Opens `file` for appending (created 0600 when missing): a descriptor, or -1 with `error`
// filled when the path is a link or not a regular file, or cannot be opened. The caller
// closes it.
[[nodiscard]] int OpenForAppend(const std::filesystem::path& file,
                                std::string* error = nullptr) noexcept;

// Appends `bytes` in one write to `file` as OpenForAppend opens it.
[[nodiscard]] bool AppendToFile(const std::filesystem::path& file, std::string_view bytes,
                                std::string* error = nullptr) noexcept;

// The file name as text for messages and logs, whatever bytes it holds (never throws).
[[nodiscard]] std::string DisplayPath(const std::filesystem::path& file);

}  // namespace engine
