/*
 * Sends each line to the stderr console and to the registered sinks, all under the mutex of one
 * process-wide LogState. The console applies its own switch, level and colour choice; sinks get
 * every line with its text untouched. LogCapture is such a sink, storing lines under a second
 * mutex so that other threads can read them meanwhile.
 */
#include "engine/platform/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>

#include "engine/platform/log_markup.h"

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  // Ordered by id, and ids only grow, so sinks run in the order they were added.
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool consoleEnabled = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::shared_ptr<spdlog::logger> console;
  // Colours only where a person reads them: a terminal, and no NO_COLOR (no-color.org).
  bool consoleColours = isatty(STDERR_FILENO) == 1 && !std::getenv("NO_COLOR");

  LogState() {
    console = spdlog::stderr_logger_mt("loopstage");
    // Prints the message alone, without spdlog's time and level prefix.
    console->set_pattern("%v");
    // spdlog lets everything through; consoleLevel in Write does the filtering.
    console->set_level(spdlog::level::trace);
  }
};

// The colour a line of `level` is drawn in on a terminal (SGR); info lines keep the default.
std::string_view LevelColour(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Success:
      return "\x1b[32m";
    case LogLevel::Warning:
      return "\x1b[1;33m";
    case LogLevel::Error:
      return "\x1b[1;31m";
  }
  return "";
}

// The tick stays without colours, so success lines remain recognisable in plain output. The
// closing reset keeps the colour from spilling into later output.
std::string ConsoleText(LogLevel level, std::string_view text, bool colours) {
  std::string line = level == LogLevel::Success ? "\u2714 " : "";
  if (!colours) return line + StripMarkup(text);
  const std::string_view colour = LevelColour(level);
  return std::string(colour) + line + MarkupToAnsi(text, colour) + "\x1b[0m";
}

LogState& State() {
  // Built on first use, so logging also works from the initialisers of other static objects.
  static LogState state;
  return state;
}

// Success is the last enumerator, so comparing raw enum values would place it above Error.
int Rank(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
    case LogLevel::Success:
      return 0;
    case LogLevel::Warning:
      return 1;
    case LogLevel::Error:
      return 2;
  }
  return 0;
}

}  // namespace

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Success:
      return "success";
  }
  return "info";
}

std::optional<LogLevel> LogLevelFromString(std::string_view name) {
  // The match is exact and case-sensitive: "Warning" gives nullopt.
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Success})
    if (ToString(level) == name) return level;
  return std::nullopt;
}

bool AtLeast(LogLevel level, LogLevel minimum) {
  return Rank(level) >= Rank(minimum);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.consoleEnabled && Rank(level) >= Rank(state.consoleLevel)) {
    const std::string line = ConsoleText(level, text, state.consoleColours);
    switch (level) {
      case LogLevel::Info:
      case LogLevel::Success:
        // The line is passed as an argument, not as the format, so braces in it print as they are.
        state.console->info("{}", line);
        break;
      case LogLevel::Warning:
        state.console->warn("{}", line);
        break;
      case LogLevel::Error:
        state.console->error("{}", line);
        break;
    }
  }
  if (!state.sinks.empty()) {
    const LogLine line{level, std::string(text)};
    // Runs with the mutex held, and std::mutex is not recursive: a sink must not log, nor add or
    // remove sinks.
    for (auto& [id, sink] : state.sinks) sink(line);
  }
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

void Log::SetConsoleColours(bool on) {
  std::lock_guard lock(State().mutex);
  State().consoleColours = on;
}

void Log::SetConsoleLevel(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = minimum;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  const int id = State().nextId++;
  State().sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  // Waits for a Write in progress, so once this returns the sink is neither running nor called
  // again. An unknown id is ignored.
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture() {
  // The sink keeps `this`, so the object must stay at its address. Locks nest as log mutex, then
  // mutex_; the readers below take only mutex_, so the order cannot invert.
  sinkId_ = Log::AddSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() {
  // Unregisters before the members are destroyed, so no line arrives at a dead vector.
  Log::RemoveSink(sinkId_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const auto& line : lines_) texts.push_back(line.text);
  return texts;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  // Compares whole texts, markup included; use Contains for a part of a line.
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text == text;
  }));
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  // An empty fragment matches any line, but the answer is still false when nothing was captured.
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  // Collecting goes on; only the lines so far are dropped.
  lines_.clear();
}

}  // namespace engine
