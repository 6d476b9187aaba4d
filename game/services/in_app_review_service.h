// The store rating prompt: runs the store's in-app review flow at most once per install and
// remembers in the preferences that it has been asked for. Static; the review manager and the
// review information are created on first use and kept for the run. Main thread only; the
// flow runs as a timed task on the component the caller hands in.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "sdk/review/review_manager.h"

class InAppReviewService {
 public:
  static constexpr const char* ReviewKey = "rating_finish";

  // "rating_finish" is present in the preferences.
  [[nodiscard]] static bool IsReviewed();

  // Runs the review flow on `runner` once per install, then calls `onFinished` on the main
  // thread: at once when the flow ran before, after the flow otherwise, whatever its outcome.
  // "rating_finish" is stored and saved before the flow runs. A flow that cannot be started is
  // reported to crash reporting as a non-fatal exception ("[RatingService] request failed: ...").
  // A flow whose runner stops it half way still calls `onFinished`.
  static void RequestReview(engine::Component* runner, std::function<void()> onFinished);

 private:
  class Finish;
  static engine::Task ReviewTask(std::shared_ptr<Finish> finish);
  static void StartReviewTask(engine::Component* runner, const std::shared_ptr<Finish>& finish);
  static void ReportNonFatal(const std::string& message);

  static inline std::unique_ptr<sdk::review::ReviewManager> reviewManager_;
  static inline std::optional<sdk::review::PlayReviewInfo> playReviewInfo_;
};
