/*
 * Opens the lock file, checks that it is a regular file, and takes a non-blocking exclusive flock
 * on it. The descriptor is the lock: the object owns it, and each failure path closes what was
 * opened.
 */
#include "engine/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/platform/atomic_file.h"

namespace engine {

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::filesystem::path& dataDir,
                                                    std::string* error) {
  std::error_code ec;
  // A failure here is not examined; it surfaces when the open below fails.
  std::filesystem::create_directories(dataDir, ec);
  const std::filesystem::path file = dataDir / kFileName;
  // O_NONBLOCK keeps a FIFO from stalling the open, and O_CLOEXEC keeps an exec'd child from
  // holding the lock on.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (error) *error = DisplayPath(file) + ": cannot open the lock file: " + std::strerror(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (error) *error = DisplayPath(file) + ": the lock file is not a regular file";
    ::close(fd);
    return nullptr;
  }
  int rc = 0;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved first, as building the message may change errno.
    const int code = errno;
    if (error) {
      *error = code == EWOULDBLOCK ? "the data folder " + DisplayPath(dataDir) +
                                         " is in use by another running Loopstage"
                                   : DisplayPath(file) + ": cannot lock: " + std::strerror(code);
    }
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<InstanceLock>(new InstanceLock(dataDir, fd));
}

InstanceLock::~InstanceLock() {
  ::close(fd_);  // releases the lock
}

}  // namespace engine
