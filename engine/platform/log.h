// The one logging helper: four levels (info, warning, error, success), spdlog behind it.
// Any thread may log; sinks are called under one lock. Tests attach a LogCapture to read lines.
// Sinks receive the texts as written, colour markup included; the console and the log file
// render or drop it.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Success };

[[nodiscard]] std::string_view ToString(LogLevel level);
// "info", "warning" or "error" (as the command line takes them; "success" ranks as info).
[[nodiscard]] std::optional<LogLevel> LogLevelFromString(std::string_view name);
// Whether a line of `level` passes a `minimum` (success counts as info).
[[nodiscard]] bool AtLeast(LogLevel level, LogLevel minimum);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Success(std::string_view text) { Write(LogLevel::Success, text); }

  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Success(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Success, fmt::format(f, std::forward<Args>(args)...));
  }

  // Console output can be silenced (tests, benchmarks); capture sinks still receive lines.
  static void SetConsoleEnabled(bool enabled);
  // Whether the console draws the texts' colour markup (log_markup.h) as terminal colours or
  // leaves it out; at start, whether stderr is a terminal and NO_COLOR is unset.
  static void SetConsoleColours(bool on);
  // Lines below this level are not written to the console.
  static void SetConsoleLevel(LogLevel minimum);

  using Sink = std::function<void(const LogLine&)>;
  // Returns an id for RemoveSink. Sinks run on the logging thread, under the log lock.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line written while it lives. Thread-safe.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  [[nodiscard]] std::vector<LogLine> Lines() const;
  [[nodiscard]] std::vector<std::string> Texts() const;
  [[nodiscard]] int Count(std::string_view text) const;
  [[nodiscard]] int Count(LogLevel level, std::string_view text) const;
  [[nodiscard]] bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int sinkId_ = -1;
};

}  // namespace engine
