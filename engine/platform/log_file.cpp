/*
 * Copies log lines into a rotating file by registering a sink with Log. Open builds the spdlog
 * logger first and only then constructs the LogFile, whose constructor adds the sink, so no line
 * can arrive before there is a logger to take it. The destructor removes the sink before the
 * logger goes.
 */
#include "engine/platform/log_file.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <system_error>

#include "engine/platform/log_markup.h"

namespace engine {
namespace fs = std::filesystem;

struct LogFile::Impl {
  std::shared_ptr<spdlog::logger> logger;
  LogLevel minimum;
};

LogFile::LogFile(fs::path path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {
  // The sink keeps a bare pointer to the Impl, which impl_ owns until after the destructor body
  // has removed the sink.
  Impl* state = impl_.get();
  sinkId_ = Log::AddSink([state](const LogLine& line) {
    if (!AtLeast(line.level, state->minimum)) return;
    // The level goes in as text because every line is passed to spdlog as info.
    state->logger->info("{:<7} {}", ToString(line.level), StripMarkup(line.text));
  });
}

std::unique_ptr<LogFile> LogFile::Open(const fs::path& dir, Options options) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path path = dir / kFileName;
  auto impl = std::make_unique<Impl>();
  impl->minimum = options.minimum;
  try {
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
        path.string(), options.maxBytes, options.maxFiles);
    impl->logger = std::make_shared<spdlog::logger>("loopstage-file", std::move(sink));
  } catch (const spdlog::spdlog_ex& e) {
    Log::Warning("[LogFile] cannot open {}: {}", path.string(), e.what());
    return nullptr;
  }
  impl->logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
  impl->logger->set_level(spdlog::level::trace);
  // Every line reaches the disk at once: the lines before a crash are the ones that matter.
  impl->logger->flush_on(spdlog::level::trace);
  return std::unique_ptr<LogFile>(new LogFile(path, std::move(impl)));
}

LogFile::~LogFile() {
  Log::RemoveSink(sinkId_);
  impl_->logger->flush();
}

void LogFile::Flush() {
  impl_->logger->flush();
}

}  // namespace engine
