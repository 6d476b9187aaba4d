// The log file: while it lives, every log line is also written to a rotating file (spdlog's
// rotating sink) in the data dir, so a player's session can be read afterwards. Opened once by
// the application at start-up on the main thread; lines arrive from any thread under the log
// lock.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "engine/platform/log.h"

namespace engine {

class LogFile {
 public:
  struct Options {
    size_t maxBytes = size_t{1024} * 1024;  // a file is rotated once it would grow past this
    size_t maxFiles = 3;                    // loopstage.log plus this many older ones
    LogLevel minimum = LogLevel::Info;
  };
  static constexpr const char* kFileName = "loopstage.log";

  // Starts writing to `dir`/loopstage.log; null, with a warning, when the file cannot be
  // opened (the console keeps logging).
  [[nodiscard]] static std::unique_ptr<LogFile> Open(const std::filesystem::path& dir,
                                                     Options options);
  [[nodiscard]] static std::unique_ptr<LogFile> Open(const std::filesystem::path& dir) {
    return Open(dir, Options{});
  }
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  void Flush();

 private:
  struct Impl;
  LogFile(std::filesystem::path path, std::unique_ptr<Impl> impl);

  std::filesystem::path path_;
  std::unique_ptr<Impl> impl_;
  int sinkId_ = -1;
};

}  // namespace engine
