// The crash-reporting service of the Firebase stand-in (Crashlytics): breadcrumb log lines and
// non-fatal exceptions. Each recorded exception becomes one JSON line in "crashlytics.jsonl"
// in the data dir, carrying the breadcrumbs logged before it; the SDK stores it through its
// delivery (a worker thread, or the main-thread queue in a later frame), and a report that
// cannot be stored is a warning, never an error for the caller. Owned by the Firebase service;
// Log and RecordException on the main thread, the counters from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sdk {
class SdkDelivery;
}

namespace sdk::analytics {

struct FirebaseSettings;

// One non-fatal exception as the SDK keeps it.
struct CrashReport {
  std::string exception;  // the exception's type, e.g. "std::runtime_error"
  std::string message;
  std::vector<std::string> logs;  // breadcrumbs, oldest first
  int64_t frame = 0;
};

class Crashlytics {
 public:
  static constexpr const char* kReportsFile = "crashlytics.jsonl";
  // Breadcrumbs kept for the next report; older ones are forgotten.
  static constexpr size_t kMaxLogs = 64;

  // `reportsPath` names the file at the time of each report (empty: memory only). `settings`
  // outlive this service and are read at each call.
  Crashlytics(engine::Engine& engine, SdkDelivery& delivery, const FirebaseSettings& settings,
              std::function<std::filesystem::path()> reportsPath);
  ~Crashlytics();
  Crashlytics(const Crashlytics&) = delete;
  Crashlytics& operator=(const Crashlytics&) = delete;

  // The crash reporting of the running engine's Firebase, or nullptr.
  [[nodiscard]] static Crashlytics* Current();

  // A breadcrumb that travels with the next report.
  void Log(const std::string& message);
  // Reports a non-fatal exception: its type, its text and the breadcrumbs so far.
  void RecordException(const std::exception& error);

  // What the stand-in was asked and what became of it, for tests.
  [[nodiscard]] std::vector<CrashReport> Reports() const;
  [[nodiscard]] int ReportsStored() const;
  [[nodiscard]] int ReportsFailed() const;
  [[nodiscard]] std::filesystem::path ReportsPath() const { return reportsPath_(); }

 private:
  struct State;

  engine::Engine& engine_;
  SdkDelivery& delivery_;
  const FirebaseSettings& settings_;
  std::function<std::filesystem::path()> reportsPath_;
  std::vector<std::string> logs_;
  std::shared_ptr<State> state_;
};

}  // namespace sdk::analytics
