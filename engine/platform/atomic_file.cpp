/*
 * Reads, replaces and appends to files through POSIX calls, turning failures into text that names
 * the file and the cause. Both public readers go through Read, which opens and checks the file
 * with OpenRegular and collects the bytes with ReadUpTo. WriteFileAtomically checks the target,
 * stops early when FileHolds finds the same content, and otherwise writes, syncs, closes and
 * renames a temporary, in that order. TemporaryName and RemoveLeftoverTemporaries must agree on
 * how temporaries are named. No state is kept between calls.
 */
#include "engine/platform/atomic_file.h"

#include "engine/platform/utf.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {
namespace {

// Closes the descriptor on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int Get() const { return fd_; }
  // Hands the descriptor to the caller and leaves -1 behind, so the destructor cannot close a
  // number that has since been reused.
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Gives "a.txt: cannot open: No such file or directory" for ENOENT; a `code` of 0 leaves out the
// system's part.
std::string Describe(const std::filesystem::path& file, std::string_view what, int code) {
  std::string text = DisplayPath(file);
  text += ": ";
  text += what;
  if (code != 0) {
    text += ": ";
    text += std::strerror(code);
  }
  return text;
}

// The result is false in every case, so a caller can return it or assign it to its success flag
// directly.
bool Fail(std::string* error, const std::filesystem::path& file, std::string_view what, int code) {
  if (error) *error = Describe(file, what, code);
  return false;
}

// Repeats after short writes: if 4 of 10 bytes are taken, the next call offers the other 6. On
// false, errno holds the cause for the caller's message.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write that takes nothing sets no errno, so one is supplied here; looping on instead
      // might never end.
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string_view KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory, not a file";
  if (S_ISFIFO(mode)) return "is a pipe, not a file";
  if (S_ISLNK(mode)) return "is a symbolic link, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

// A name no other writer in this or another process picks: the pid and 64 random bits from
// the kernel (no state kept here). O_EXCL makes a clash an error, and the caller tries again.
std::filesystem::path TemporaryName(const std::filesystem::path& file) {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
    // Without kernel randomness the clock stands in; the pid and O_EXCL still guard against a
    // clash.
    bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  // Sixteen hex digits and the terminating zero.
  std::array<char, 17> suffix{};
  std::snprintf(suffix.data(), suffix.size(), "%016llx", static_cast<unsigned long long>(bits));
  // The temporary sits beside the target because rename cannot cross file systems. For
  // "save.json", pid 812 and bits 255 the name is ".save.json.tmp-812-00000000000000ff".
  return file.parent_path() / ("." + file.filename().native() + ".tmp-" +
                               std::to_string(::getpid()) + "-" + suffix.data());
}

// The target may be missing or a regular file; a link or anything else is refused.
bool TargetIsReplaceable(const std::filesystem::path& file, std::string* error) {
  // lstat looks at a link itself, where stat would report the file it leads to.
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    return Fail(error, file, "cannot inspect", errno);
  }
  if (!S_ISREG(st.st_mode)) return Fail(error, file, KindOf(st.st_mode), 0);
  return true;
}

}  // namespace

std::string DisplayPath(const std::filesystem::path& file) {
  return ValidUtf8(file.native());
}

namespace {

// Opens `file` for reading when it is a regular file; fills `result` and returns -1 otherwise.
// O_NONBLOCK keeps a FIFO from blocking the open; the fstat then refuses it.
int OpenRegular(const std::filesystem::path& file, FileRead& result, struct stat& st) {
  // Links are followed here, unlike in writes and appends; the type check then applies to what the
  // link leads to.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int code = errno;
    result.status = code == ENOENT ? FileStatus::Missing : FileStatus::Failed;
    result.error = Describe(file, "cannot open", code);
    return -1;
  }
  // Asking the descriptor, not the path, means the file that is checked is the file that gets
  // read. The status stays at its default, Failed.
  if (::fstat(fd, &st) != 0) {
    result.error = Describe(file, "cannot inspect", errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    result.status = FileStatus::NotRegular;
    result.error = Describe(file, KindOf(st.st_mode), 0);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Up to `limit` bytes into `bytes`, starting with room for `expected`; false on a read error.
bool ReadUpTo(int fd, std::size_t expected, std::size_t limit, std::string& bytes, bool& more) {
  bytes.assign(std::min(expected, limit), '\0');
  std::size_t got = 0;
  more = false;
  for (;;) {
    // A full buffer does not prove the end of the file. At the limit, one more byte is tried: with
    // a limit of 10, a 10-byte file leaves `more` false and an 11-byte one sets it.
    if (got == bytes.size()) {
      if (bytes.size() >= limit) {
        char probe = 0;
        ssize_t n = 0;
        do n = ::read(fd, &probe, 1);
        while (n < 0 && errno == EINTR);
        more = n > 0;
        break;
      }
      // The file may have grown since it was measured.
      bytes.resize(std::min(limit, std::max<std::size_t>(bytes.size() * 2, 4096)));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // Cuts off the zero filler beyond what was read.
  bytes.resize(got);
  return true;
}

// With `whole` set, a file above `limit` is an error; without it, the first `limit` bytes are the
// result.
FileRead Read(const std::filesystem::path& file, std::size_t limit, bool whole) noexcept {
  FileRead result;
  try {
    struct stat st {};
    Fd fd(OpenRegular(file, result, st));
    if (fd.Get() < 0) return result;
    const auto size = static_cast<unsigned long long>(st.st_size);
    const std::string tooLarge = "is larger than " + std::to_string(limit) + " bytes";
    // Refuses by the measured size before any buffer is allocated.
    if (whole && size > limit) {
      result.status = FileStatus::TooLarge;
      result.error = Describe(file, tooLarge, 0);
      return result;
    }
    std::string bytes;
    bool more = false;
    if (!ReadUpTo(fd.Get(), static_cast<std::size_t>(std::min<unsigned long long>(size, limit)),
                  limit, bytes, more)) {
      result.error = Describe(file, "cannot read", errno);
      return result;
    }
    // Catches a file that passed the size check but grew past the limit before the read ended.
    if (whole && more) {
      result.status = FileStatus::TooLarge;
      result.error = Describe(file, tooLarge, 0);
      return result;
    }
    result.bytes = std::move(bytes);
    result.status = FileStatus::Ok;
  } catch (const std::bad_alloc&) {
    result = FileRead{};
    result.error = Describe(file, "out of memory while reading", 0);
  }
  return result;
}

}  // namespace

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes) noexcept {
  return Read(file, maxBytes, true);
}

FileRead ReadFileStart(const std::filesystem::path& file, std::size_t bytes) noexcept {
  return Read(file, bytes, false);
}

bool FileHolds(const std::filesystem::path& file, std::string_view bytes) noexcept {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // Comparing sizes first spares reading a file that cannot match.
  if (static_cast<unsigned long long>(st.st_size) != bytes.size()) return false;
  // The bound is the expected size, so a file that grows meanwhile comes back as TooLarge and
  // counts as different.
  const FileRead read = ReadRegularFile(file, bytes.size());
  return read.Ok() && read.bytes == bytes;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error) noexcept {
  // Building paths and strings can throw, and an exception leaving a noexcept function would end
  // the process.
  try {
    if (!TargetIsReplaceable(file, error)) return false;
    if (FileHolds(file, bytes)) return true;
    std::filesystem::path dir = file.parent_path();
    // A bare name such as "save.json" has an empty parent, which open would not accept as a
    // directory.
    if (dir.empty()) dir = ".";
    std::filesystem::path temp;
    Fd fd(-1);
    // Only a name clash is worth another try; any other error would come back for each new name,
    // so it ends the loop.
    for (int attempt = 0; attempt < 8 && fd.Get() < 0; ++attempt) {
      temp = TemporaryName(file);
      // Since the temporary becomes the target, the target ends up with this mode whatever the old
      // file had.
      fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd.Get() < 0 && errno != EEXIST) break;
    }
    if (fd.Get() < 0) return Fail(error, file, "cannot create a temporary file beside it", errno);
    bool ok = true;
    if (!WriteAll(fd.Get(), bytes)) {
      ok = Fail(error, file, "cannot write", errno);
    } else if (::fsync(fd.Get()) != 0) {
      ok = Fail(error, file, "cannot sync", errno);
    }
    // Closes even after a failure, but `ok` keeps a later error from replacing the first message.
    // Release comes first so that Fd does not close it again.
    if (::close(fd.Release()) != 0 && ok) ok = Fail(error, file, "cannot close", errno);
    // A link planted at the target between the check and here is replaced, never followed:
    // rename swaps directory entries.
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
      ok = Fail(error, file, "cannot rename onto", errno);
    }
    if (!ok) {
      ::unlink(temp.c_str());
      return false;
    }
    // The rename itself must reach the disk too; losing that loses nothing already written.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.Get() >= 0) ::fsync(dirFd.Get());
    return true;
  } catch (const std::exception& e) {
    if (error) *error = DisplayPath(file) + ": " + e.what();
    return false;
  }
}

void RemoveLeftoverTemporaries(const std::filesystem::path& file) noexcept {
  try {
    const std::string prefix = "." + file.filename().native() + ".tmp-";
    const std::filesystem::path dir = file.parent_path().empty() ? "." : file.parent_path();
    // A directory that cannot be opened sets `ec` and yields an empty range, so the loop does not
    // run.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      if (!entry.path().filename().native().starts_with(prefix)) continue;
      // is_regular_file follows links, so the second test is needed to leave a link to a regular
      // file alone.
      if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) std::filesystem::remove(entry, ec);
    }
  } catch (...) {  // nothing to clean is no failure
  }
}

int OpenForAppend(const std::filesystem::path& file, std::string* error) noexcept {
  // O_NONBLOCK: a FIFO planted here must not block the open.
  const int fd = ::open(file.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int code = errno;
    // With O_NOFOLLOW, a link as the last part of the path makes open fail with ELOOP.
    if (code == ELOOP)
      Fail(error, file, "is a symbolic link, not a file", 0);
    else
      Fail(error, file, "cannot open for appending", code);
    return -1;
  }
  struct stat st {};
  // A device, or a FIFO that already has a reader, can be opened for writing, so the type is
  // checked afterwards.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(error, file, KindOf(st.st_mode), 0);
    ::close(fd);
    return -1;
  }
  // Back to blocking writes for a regular file.
  ::fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}

bool AppendToFile(const std::filesystem::path& file, std::string_view bytes,
                  std::string* error) noexcept {
  Fd fd(OpenForAppend(file, error));
  // OpenForAppend has already filled `error` here.
  if (fd.Get() < 0) return false;
  if (!WriteAll(fd.Get(), bytes)) return Fail(error, file, "cannot append", errno);
  // Unlike a replacing write, an append is not synced.
  return true;
}

}  // namespace engine
