/*
 * Runs the two steps of the review flow as delayed jobs on the core's delivery. Each step returns
 * its operation at once, and a job completes or fails it later through a captured copy that shares
 * its state. A successful request issues an info, which the launch consumes before it opens the
 * dialog; closing the dialog completes the launch. Jobs hold the core weakly and do nothing once
 * it is gone.
 */
#include "sdk/review/review_manager.h"

#include "engine/core/engine.h"
#include "sdk/review/in_app_review.h"
#include "sdk/review/review_core.h"

namespace sdk::review {
namespace {

// With the core gone, the running engine's dispatcher still lets an operation report its failure;
// without an engine the result is null.
engine::MainThreadDispatcher* DispatcherOf(const std::shared_ptr<ReviewCore>& core) {
  if (core) return &core->GetEngine().Dispatcher();
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->Dispatcher() : nullptr;
}

// Clamps a rating to 1 to 5, so 0 gives 1 and 9 gives 5; "not now" is recorded as 0.
int StarsOf(const ReviewSettings& s) {
  if (s.answer == ReviewSettings::Answer::NotNow) return 0;
  return s.answerStars < 1 ? 1 : (s.answerStars > 5 ? 5 : s.answerStars);
}

}  // namespace

ReviewManager::ReviewManager() {
  InAppReview* service = InAppReview::Current();
  if (!service) throw ReviewException("no in-app review service runs");
  const std::shared_ptr<ReviewCore>& core = service->Core();
  if (core->settings.managerCreationFails)
    throw ReviewException(core->settings.managerCreationError);
  ++core->managersCreated;
  core_ = core;
}

ReviewOperation<PlayReviewInfo> ReviewManager::RequestReviewFlow() {
  const std::shared_ptr<ReviewCore> core = core_.lock();
  ReviewOperation<PlayReviewInfo> op(DispatcherOf(core));
  if (!core) {
    op.Fail(ReviewErrorCode::ErrorRequestingFlow);
    return op;
  }
  ++core->flowRequests;
  const ReviewSettings& s = core->settings;
  // The request is counted, but no job is scheduled, so the operation stays pending.
  if (s.neverAnswerRequest) return op;
  // A missing store takes precedence over a configured request error.
  const ReviewErrorCode error =
      !s.playStoreInstalled ? ReviewErrorCode::PlayStoreNotFound : s.requestError;
  core->Delivery().Schedule(s.requestLatencySeconds,
                            [weak = std::weak_ptr<ReviewCore>(core), op, error] {
                              const auto c = weak.lock();
                              if (!c) return;
                              if (error != ReviewErrorCode::NoError)
                                op.Fail(error);
                              else
                                op.Complete(c->IssueInfo());
                            });
  return op;
}

ReviewOperation<std::monostate> ReviewManager::LaunchReviewFlow(const PlayReviewInfo& info) {
  const std::shared_ptr<ReviewCore> core = core_.lock();
  ReviewOperation<std::monostate> op(DispatcherOf(core));
  if (!core) {
    op.Fail(ReviewErrorCode::ErrorLaunchingFlow);
    return op;
  }
  ++core->flowLaunches;
  // Copied because the job may run on a worker thread, while the core's settings belong to the
  // main thread.
  const ReviewSettings s = core->settings;
  // Returns before ConsumeInfo, so the info remains usable for another launch.
  if (s.neverAnswerLaunch) return op;
  // Information that was never handed out, or was used already, cannot launch a flow.
  const ReviewErrorCode error =
      core->ConsumeInfo(info) ? s.launchError : ReviewErrorCode::ErrorLaunchingFlow;
  core->Delivery().Schedule(
      s.launchLatencySeconds, [weak = std::weak_ptr<ReviewCore>(core), op, error, s] {
        const auto c = weak.lock();
        if (!c) return;
        if (error != ReviewErrorCode::NoError) {
          op.Fail(error);
          return;
        }
        // Succeeds without a dialog, so the caller sees the same result as after an answer.
        if (s.quotaExhausted) {
          op.Complete({});
          return;
        }
        const uint64_t dialog = c->OpenDialog([op] { op.Complete({}); });
        if (dialog == 0) {
          op.Fail(ReviewErrorCode::ErrorLaunchingFlow);
          return;
        }
        if (s.answer == ReviewSettings::Answer::Wait) return;
        // With the default delays the answer comes 0.2 + 2.0 = 2.2 seconds after the launch. If
        // the player has already closed the dialog, its id no longer matches and Answer changes
        // nothing.
        c->Delivery().Schedule(s.answerSeconds, [weak, dialog, stars = StarsOf(s)] {
          if (const auto c2 = weak.lock()) c2->Answer(dialog, stars);
        });
      });
  return op;
}

}  // namespace sdk::review
