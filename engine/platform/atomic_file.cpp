/*
 * Replaces a file's content in one step, so a reader finds either the old bytes or the new ones.
 * The bytes go to a temporary file beside the target, are flushed to disk, and are then renamed
 * over it. A file that already holds the bytes is left untouched, and a failure before the rename
 * completes removes the temporary file.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what) + ": " + std::strerror(errno);
  return false;
}

// write may accept only part of the data: if it takes 4 of 10 bytes, the loop goes on with the
// remaining 6.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// Any error counts as "does not hold", so the caller simply writes the file. Comparing sizes first
// avoids reading a file that cannot match.
bool FileHolds(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) != bytes.size() || ec) return false;
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> have(bytes.size());
  size_t got = 0;
  while (got < have.size()) {
    ssize_t n = ::read(fd, have.data() + got, have.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == bytes.size() && std::memcmp(have.data(), bytes.data(), got) == 0;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error) {
  if (FileHolds(file, bytes)) return true;
  std::filesystem::path dir = file.parent_path();
  if (dir.empty()) dir = ".";
  // Same directory as the target, because rename cannot cross file systems. mkstemp replaces the
  // X's in place, hence the writable, null-terminated copy.
  std::string pattern = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return Fail(error, "cannot create a temporary file in " + dir.string());
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) Fail(error, "cannot write " + std::string(name.data()));
  // close runs even after a failed write, but `&& ok` keeps the first error message.
  if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close " + std::string(name.data()));
  if (ok && ::rename(name.data(), file.c_str()) != 0)
    ok = Fail(error, "cannot rename onto " + file.string());
  if (!ok) {
    ::unlink(name.data());
    return false;
  }
  // The rename itself must reach the disk too.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace engine
