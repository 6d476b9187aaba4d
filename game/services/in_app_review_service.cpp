#include "game/services/in_app_review_service.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "sdk/analytics/crashlytics.h"
#include "sdk/review/review_types.h"

namespace {

engine::Preferences* Prefs() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<engine::Preferences>() : nullptr;
}

}  // namespace

// Calls the caller's handler exactly once: when the flow ends, or when the task is stopped
// before (its frame goes, and this with it).
class InAppReviewService::Finish {
 public:
  explicit Finish(std::function<void()> onFinished) : onFinished_(std::move(onFinished)) {}
  ~Finish() { Run(); }
  Finish(const Finish&) = delete;
  Finish& operator=(const Finish&) = delete;
  void Run() {
    if (auto f = std::exchange(onFinished_, nullptr)) f();
  }

 private:
  std::function<void()> onFinished_;
};

bool InAppReviewService::IsReviewed() {
  const engine::Preferences* prefs = Prefs();
  return prefs && prefs->HasKey(ReviewKey);
}

void InAppReviewService::RequestReview(engine::Component* runner,
                                       std::function<void()> onFinished) {
  auto finish = std::make_shared<Finish>(std::move(onFinished));
  if (IsReviewed()) {
    finish->Run();
    return;
  }
  // Stored first, so the flow is asked for at most once per install whatever its outcome.
  if (engine::Preferences* prefs = Prefs()) {
    prefs->SetInt(ReviewKey, 1);
    prefs->Save();
  }
  try {
    StartReviewTask(runner, finish);
  } catch (const std::exception& e) {
    ReportNonFatal(std::string("[RatingService] request failed: ") + e.what());
    finish->Run();
  }
}

void InAppReviewService::StartReviewTask(engine::Component* runner,
                                         const std::shared_ptr<Finish>& finish) {
  if (!runner || runner->IsDestroyed() || !runner->ObjectPtr() ||
      !runner->Object().ActiveInHierarchy())
    throw std::runtime_error("the review task has no active runner");
  // Made before the task starts, so a device without the review service fails the start.
  if (!reviewManager_ || !reviewManager_->IsBound())
    reviewManager_ = std::make_unique<sdk::review::ReviewManager>();
  runner->StartCoroutine(ReviewTask(finish));
}

engine::Task InAppReviewService::ReviewTask(std::shared_ptr<Finish> finish) {
  using sdk::review::ReviewErrorCode;
  // The waits refer to the operations in this task's frame, which outlives them; no copy of
  // an operation goes into the awaited value.
  const auto request = reviewManager_->RequestReviewFlow();
  co_await engine::WaitUntil{[&request] { return request.IsDone(); }};
  if (request.Error() != ReviewErrorCode::NoError) {
    engine::Log::Warning("[Rate] RequestReviewFlow failed: {}",
                         sdk::review::ToString(request.Error()));
    finish->Run();
    co_return;
  }
  playReviewInfo_ = request.GetResult();
  const auto launch = reviewManager_->LaunchReviewFlow(*playReviewInfo_);
  co_await engine::WaitUntil{[&launch] { return launch.IsDone(); }};
  playReviewInfo_.reset();
  if (launch.Error() != ReviewErrorCode::NoError)
    engine::Log::Warning("[Rate] LaunchReviewFlow failed: {}",
                         sdk::review::ToString(launch.Error()));
  finish->Run();
}

// The line also shows on a console; the report is what reaches the developers. Without crash
// reporting (no Firebase running) the line is all there is.
void InAppReviewService::ReportNonFatal(const std::string& message) {
  engine::Log::Warning(message);
  if (sdk::analytics::Crashlytics* crashlytics = sdk::analytics::Crashlytics::Current())
    crashlytics->RecordException(std::runtime_error(message));
}
