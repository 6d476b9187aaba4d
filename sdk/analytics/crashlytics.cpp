/*
 * Turns an exception the program has survived into a report kept in memory and one JSON line
 * appended to a file. RecordException builds both on the caller's thread, then schedules a job
 * that does the writing and the counting. That job owns copies of the path, the text and the
 * shared state and uses no member of Crashlytics, so it may outlive the service. Reports and
 * counters are read and written under the state's mutex; the breadcrumbs have no lock and stay on
 * the main thread.
 */
#include "sdk/analytics/crashlytics.h"

#include <cxxabi.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <mutex>
#include <typeinfo>
#include <utility>

#include "engine/core/engine.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/log.h"
#include "sdk/analytics/firebase.h"
#include "sdk/common/sdk_delivery.h"

namespace sdk::analytics {
namespace {

// typeid on a reference to a polymorphic class yields the dynamic type, so a std::runtime_error
// seen as std::exception keeps its own name. The demangled buffer comes from malloc and has to be
// freed here; if demangling fails, the mangled name is used and free receives null, which is
// harmless.
std::string TypeName(const std::exception& error) {
  const char* mangled = typeid(error).name();
  int status = 0;
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : mangled;
  std::free(readable);
  return name;
}

}  // namespace

// Shared with the delivery jobs, which may run on a worker thread.
struct Crashlytics::State {
  mutable std::mutex mutex;
  std::vector<CrashReport> reports;
  int stored = 0;
  int failed = 0;
};

Crashlytics::Crashlytics(engine::Engine& engine, SdkDelivery& delivery,
                         const FirebaseSettings& settings,
                         std::function<std::filesystem::path()> reportsPath)
    : engine_(engine),
      delivery_(delivery),
      settings_(settings),
      reportsPath_(std::move(reportsPath)),
      state_(std::make_shared<State>()) {}

Crashlytics::~Crashlytics() = default;

Crashlytics* Crashlytics::Current() {
  Firebase* firebase = Firebase::Current();
  return firebase ? &firebase->GetCrashlytics() : nullptr;
}

void Crashlytics::Log(const std::string& message) {
  logs_.push_back(message);
  // The 65th message pushes out the first, so the list never stays above 64.
  if (logs_.size() > kMaxLogs) logs_.erase(logs_.begin());
}

// The breadcrumbs are copied, not cleared, so a second exception carries the same lines again plus
// the newer ones.
void Crashlytics::RecordException(const std::exception& error) {
  CrashReport report{TypeName(error), error.what(), logs_, engine_.GetClock().FrameCount()};
  {
    std::lock_guard lock(state_->mutex);
    state_->reports.push_back(report);
  }
  const nlohmann::json line = {{"type", "non_fatal"},
                               {"exception", report.exception},
                               {"message", report.message},
                               {"logs", report.logs},
                               {"frame", report.frame}};
  // Copied now because the job may run on a worker while the main thread changes the settings.
  const std::string refusal = settings_.crashReportError;
  delivery_.Schedule(
      settings_.crashReportLatencySeconds,
      [state = state_, path = reportsPath_(),
       text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), refusal] {
        bool stored = refusal.empty();
        // With no refusal and an empty path nothing is written, yet the report counts as stored.
        if (!stored) {
          engine::Log::Warning("[Crashlytics] the non-fatal report was refused: {}", refusal);
        } else if (!path.empty()) {
          stored = engine::AppendToFile(path, text + '\n');
          if (!stored)
            engine::Log::Warning("[Crashlytics] {}: the non-fatal report was not written",
                                 engine::DisplayPath(path));
        }
        std::lock_guard lock(state->mutex);
        ++(stored ? state->stored : state->failed);
      });
}

std::vector<CrashReport> Crashlytics::Reports() const {
  std::lock_guard lock(state_->mutex);
  return state_->reports;
}

int Crashlytics::ReportsStored() const {
  std::lock_guard lock(state_->mutex);
  return state_->stored;
}

int Crashlytics::ReportsFailed() const {
  std::lock_guard lock(state_->mutex);
  return state_->failed;
}

}  // namespace sdk::analytics
