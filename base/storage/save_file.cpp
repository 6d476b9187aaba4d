/*
 * Encodes and decodes save content and puts it on disk through a temporary file. WriteAtomically
 * creates the temporary file, writes, syncs and closes it, then renames it over the target; a
 * failed step throws before the target is replaced. KeepAside uses the same route to copy a file's
 * raw bytes.
 */
#include "base/storage/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/hash/hash_lib.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"

namespace {

// The error number comes in by value, so building the message cannot disturb it through errno.
std::string Failure(const std::filesystem::path& file, std::string_view step, int error) {
  return file.string() + ": " + std::string(step) + " failed: " + std::strerror(error);
}

// Closes the descriptor on every path out of WriteAtomically.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int Get() const { return fd_; }
  // Hands the descriptor over and leaves -1, so the destructor does not close it a second time.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// write may accept fewer bytes than asked: if it takes 4096 of 10000, the loop continues with the
// remaining 5904. An interrupted call is simply repeated.
void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& temp) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw SaveFileError(Failure(temp, "write", errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Makes the rename itself durable; a failure here loses nothing already written.
void SyncDirectory(const std::filesystem::path& directory) {
  // A bare file name has an empty parent path, which stands for the current directory.
  Descriptor dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

std::string SaveFile::Encode(std::string_view json) {
  return HashLib::EncryptAndDeviceID(HashLib::Base64Encode(json));
}

// Undoes Encode in reverse order: decryption first, then the inner Base64.
std::string SaveFile::Decode(std::string_view content) {
  return HashLib::Base64Decode(HashLib::DecryptAndDeviceID(content));
}

std::string SaveFile::ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SaveFileError(Failure(file, "open for reading", errno));
  std::ostringstream text;
  // An empty file sets the fail bit on text, not on in, so it yields an empty string and no error.
  text << in.rdbuf();
  if (in.bad()) throw SaveFileError(Failure(file, "read", errno));
  return std::move(text).str();
}

std::filesystem::path SaveFile::CorruptPath(const std::filesystem::path& file) {
  std::filesystem::path aside = file;
  // += extends the file name itself; / would add a path component.
  aside += ".corrupt";
  return aside;
}

std::filesystem::path SaveFile::TemporaryPath(const std::filesystem::path& file) {
  std::filesystem::path temp = file;
  temp += ".tmp";
  return temp;
}

void SaveFile::WriteAtomically(const std::filesystem::path& file, std::string_view bytes) {
  if (engine::FileHolds(file, bytes)) return;  // unchanged: nothing to write or sync
  const std::filesystem::path temp = TemporaryPath(file);
  try {
    // O_TRUNC discards what an interrupted earlier write may have left. A newly created file is
    // readable and writable by its owner alone.
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.Get() < 0) throw SaveFileError(Failure(temp, "create", errno));
    WriteAll(fd.Get(), bytes, temp);
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(fd.Get()) != 0) throw SaveFileError(Failure(temp, "fsync", errno));
    // Closed by hand because the destructor ignores errors, while a failed close must stop the
    // rename.
    if (::close(fd.Release()) != 0) throw SaveFileError(Failure(temp, "close", errno));
    if (::rename(temp.c_str(), file.c_str()) != 0) {
      throw SaveFileError(Failure(file, "rename over", errno));
    }
  } catch (...) {
    ::unlink(temp.c_str());
    // The caller gets the original error, after the temporary file has been unlinked.
    throw;
  }
  SyncDirectory(file.parent_path());
}

// Catches its own failures, so a copy that cannot be made does not stop ReadRecord from returning.
bool SaveFile::KeepAside(const std::filesystem::path& file) {
  const std::filesystem::path aside = CorruptPath(file);
  try {
    WriteAtomically(aside, ReadAll(file));
  } catch (const std::exception& e) {
    engine::Log::Warning("Could not keep the unreadable file {} aside: {}", file.string(),
                         e.what());
    return false;
  }
  engine::Log::Warning("Kept the unreadable file {} as {}", file.string(), aside.string());
  return true;
}
