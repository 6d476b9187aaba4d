// Internal state of the in-app review stand-in shared by the service and the review managers
// the game creates: settings, the delivery of callbacks, the review information handed out,
// the dialog on screen and the counters. Managers and delivery jobs keep only a weak
// reference; the service joins the workers before it lets go of the core.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "sdk/common/sdk_delivery.h"
#include "sdk/review/review_settings.h"
#include "sdk/review/review_types.h"

namespace engine {
class Engine;
}

namespace sdk::review {

class ReviewCore {
 public:
  ReviewCore(engine::Engine& engine, ReviewSettings settings);
  ~ReviewCore();
  ReviewCore(const ReviewCore&) = delete;
  ReviewCore& operator=(const ReviewCore&) = delete;

  [[nodiscard]] engine::Engine& GetEngine() const { return engine_; }
  // Main thread only.
  ReviewSettings settings;
  SdkDelivery& Delivery() { return delivery_; }
  void Shutdown();

  // Review information: issued by a successful request, used up by one launch. Thread-safe.
  [[nodiscard]] PlayReviewInfo IssueInfo();
  [[nodiscard]] bool ConsumeInfo(const PlayReviewInfo& info);

  // The dialog. Open answers its id, or 0 when one is already shown; `onClosed` runs (on the
  // thread that closes it) once the player answered. Thread-safe.
  uint64_t OpenDialog(std::function<void()> onClosed);
  [[nodiscard]] std::optional<ReviewDialog> Dialog() const;
  // Closes dialog `id` (0: whichever is shown) with that answer; false when it is not shown.
  bool Answer(uint64_t id, int stars);
  [[nodiscard]] std::vector<ReviewAnswer> Answers() const;

  std::atomic<int> managersCreated{0};
  std::atomic<int> flowRequests{0};
  std::atomic<int> flowLaunches{0};
  std::atomic<int> dialogsShown{0};

 private:
  engine::Engine& engine_;
  SdkDelivery delivery_;

  mutable std::mutex mutex_;
  uint64_t nextInfo_ = 1;
  std::set<uint64_t> issued_;
  uint64_t nextDialog_ = 1;
  std::optional<ReviewDialog> dialog_;
  std::function<void()> onDialogClosed_;
  std::vector<ReviewAnswer> answers_;
};

}  // namespace sdk::review
