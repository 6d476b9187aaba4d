// The game's handle on the store's review flow: request the flow (which hands out review
// information), then launch it with that information. Each step is an operation that ends
// with NoError or an error code; a launch that succeeds says nothing about what the player
// chose. Created by the game on the main thread; used on the main thread. A manager that
// outlives its service answers every step with an error.
#pragma once

#include <memory>
#include <stdexcept>
#include <variant>

#include "sdk/review/review_operation.h"
#include "sdk/review/review_types.h"

namespace sdk::review {

class ReviewCore;

// Creating a manager failed (no review service, or the store's library is missing).
class ReviewException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ReviewManager {
 public:
  // Binds to the review service of the running engine; throws ReviewException without one or
  // when the service is set to refuse managers.
  ReviewManager();
  ReviewManager(const ReviewManager&) = delete;
  ReviewManager& operator=(const ReviewManager&) = delete;

  // Whether the service this manager was created with still runs.
  [[nodiscard]] bool IsBound() const { return !core_.expired(); }

  [[nodiscard]] ReviewOperation<PlayReviewInfo> RequestReviewFlow();
  // `info` from a successful request, each one good for a single launch.
  [[nodiscard]] ReviewOperation<std::monostate> LaunchReviewFlow(const PlayReviewInfo& info);

 private:
  std::weak_ptr<ReviewCore> core_;
};

}  // namespace sdk::review
