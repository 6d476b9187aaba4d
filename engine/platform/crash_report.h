// The crash handler: keeps the last log lines in a small fixed ring and, on a fatal signal,
// writes a short report (the signal and those lines) next to the log file, then lets the
// process die of the signal as it would have. Installed once by the application at start-up on
// the main thread; the handler only makes async-signal-safe calls (open, write, close, raise).
#pragma once

#include <cstddef>
#include <filesystem>

namespace engine {

class CrashReport {
 public:
  static constexpr size_t kLines = 32;
  static constexpr size_t kLineBytes = 240;  // longer lines are cut

  // Handles SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT; the report will be
  // `dir`/crash-YYYYMMDD-HHMMSS-<pid>.txt (named now: nothing is formatted in the handler).
  // Returns that path. Installing again moves the report and keeps the lines.
  static std::filesystem::path Install(const std::filesystem::path& dir);
  // Puts the previous handlers back and stops collecting lines.
  static void Uninstall();

  // Writes the report for `signal` now; what the handler does before it re-raises. False when
  // not installed or the file cannot be written. Async-signal-safe.
  static bool Write(int signal) noexcept;
};

}  // namespace engine
