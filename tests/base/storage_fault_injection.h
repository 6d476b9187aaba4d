// Storage faults for the fault tests: a file-size limit under which every write to a file
// fails as on a full disk, and a read-only directory that holds even when the tests run as
// root. Both are undone when the guard goes; main thread (capabilities are per thread).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace storage_fault {

// Writes past `bytes` in any file fail with EFBIG (the signal the kernel would send is
// ignored), so a save stops after at most `bytes` of its temporary file: 0 is a disk with no
// room left, a few dozen bytes one that fills up halfway through a save.
class ScopedFullDisk {
 public:
  explicit ScopedFullDisk(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &previous_), 0);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  ~ScopedFullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  ScopedFullDisk(const ScopedFullDisk&) = delete;
  ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

// `dir` becomes r-x for everyone. Root ignores permission bits through CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH, so both leave this thread's effective set for the guard's lifetime
// (files with no read permission are then unreadable too).
class ScopedReadOnlyDir {
 public:
  explicit ScopedReadOnlyDir(std::filesystem::path dir) : dir_(std::move(dir)) {
    std::filesystem::permissions(
        dir_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                  std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                  std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    if (::geteuid() == 0) SetDacOverride(false);
  }
  ~ScopedReadOnlyDir() {
    if (::geteuid() == 0) SetDacOverride(true);
    std::error_code ec;
    std::filesystem::permissions(
        dir_,
        std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
            std::filesystem::perms::others_exec,
        ec);
  }
  ScopedReadOnlyDir(const ScopedReadOnlyDir&) = delete;
  ScopedReadOnlyDir& operator=(const ScopedReadOnlyDir&) = delete;

  // True when creating a file in the directory really fails here.
  [[nodiscard]] bool Holds() const {
    const std::filesystem::path probe = dir_ / ".write-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  static void SetDacOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
    const unsigned bit = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);
    data[0].effective = on ? (data[0].effective | bit) : (data[0].effective & ~bit);
    ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
  }

  std::filesystem::path dir_;
};

// Files named like the store's temporaries, left in `dir`.
inline std::vector<std::string> Leftovers(const std::filesystem::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".tmp" || name.find(".tmp-") != std::string::npos)
      found.push_back(name);
  }
  return found;
}

}  // namespace storage_fault
