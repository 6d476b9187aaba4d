// One running game per data folder: an advisory lock (flock) on "<data>/.lock", held from
// the launch until the object goes. A second instance on the same folder fails to take it and
// learns which folder is in use; nothing is written when the lock is refused. Main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class InstanceLock {
 public:
  static constexpr const char* kFileName = ".lock";

  // The lock, or null with `error` saying why (another instance holds it, or the lock file
  // cannot be opened: a link, a directory...). Creates the folder when it is missing.
  [[nodiscard]] static std::unique_ptr<InstanceLock> Acquire(const std::filesystem::path& dataDir,
                                                             std::string* error);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }

 private:
  InstanceLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_;
};

}  // namespace engine
