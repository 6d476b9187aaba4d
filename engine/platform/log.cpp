/*
 * Sends each log line to the console and to registered sinks, all under the single mutex of
 * LogState. The console has its own switch and minimum level; sinks receive lines regardless of
 * both. LogCapture is such a sink, storing copies under a second mutex so that other threads can
 * query them. That mutex is taken inside the log lock, so code holding it must not log.
 */
#include "engine/platform/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  // Ordered by id, so sinks run in the order they were added.
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool consoleEnabled = true;
  LogLevel consoleLevel = LogLevel::Info;
  std::shared_ptr<spdlog::logger> console;

  LogState() {
    // spdlog registers the logger by name and throws if the name is taken, so this must run once;
    // the static in State ensures that.
    console = spdlog::stderr_color_mt("loopstage");
    console->set_pattern("%^%v%$");
    // Lets everything through spdlog's own filter, leaving the decision to consoleLevel.
    console->set_level(spdlog::level::trace);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

// The enum order cannot be compared directly: Success comes last there but must rank with Info.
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

// Matches the names from ToString exactly, so case matters; "success" is accepted too.
std::optional<LogLevel> LogLevelFromString(std::string_view name) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Success})
    if (ToString(level) == name) return level;
  return std::nullopt;
}

bool AtLeast(LogLevel level, LogLevel minimum) {
  return Rank(level) >= Rank(minimum);
}

// The mutex is held while sinks run and is not recursive, so a sink that logs, adds or removes a
// sink would deadlock.
void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.consoleEnabled && Rank(level) >= Rank(state.consoleLevel)) {
    switch (level) {
      case LogLevel::Info:
        // The text is passed as an argument, so braces in it are not read as format fields.
        state.console->info("{}", text);
        break;
      case LogLevel::Success:
        state.console->info("\u2714 {}", text);
        break;
      case LogLevel::Warning:
        state.console->warn("{}", text);
        break;
      case LogLevel::Error:
        state.console->error("{}", text);
        break;
    }
  }
  if (!state.sinks.empty()) {
    // One copy serves all sinks and dies with this call; a sink that keeps the line must copy it.
    const LogLine line{level, std::string(text)};
    for (auto& [id, sink] : state.sinks) sink(line);
  }
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().consoleEnabled = enabled;
}

void Log::SetConsoleLevel(LogLevel minimum) {
  std::lock_guard lock(State().mutex);
  State().consoleLevel = minimum;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  // Ids count up from 1 and are not reused, so a stale id cannot remove a newer sink.
  const int id = State().nextId++;
  State().sinks.emplace(id, std::move(sink));
  return id;
}

// Once this returns the sink is not running and will not be called again, because Write calls
// sinks under the same lock. An unknown id is ignored.
void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture() {
  // The sink holds this, which is why the class cannot be copied.
  sinkId_ = Log::AddSink([this](const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  });
}

LogCapture::~LogCapture() {
  // Runs before the members are destroyed, so no line can arrive at a dead lines_.
  Log::RemoveSink(sinkId_);
}

// Returns a snapshot; lines logged later do not appear in it.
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

// Counts lines whose whole text is equal; Contains looks for a part of a line.
int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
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
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

// The sink stays attached, so collecting goes on from empty.
void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
