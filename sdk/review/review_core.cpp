/*
 * Keeps the review state behind one mutex: infos handed out and not yet used, the single open
 * dialog with its closing callback, and the recorded answers. A launch consumes an info and opens
 * a dialog; Answer later closes it and runs the callback. Callbacks are run or destroyed only
 * after the mutex is released.
 */
#include "sdk/review/review_core.h"

namespace sdk::review {

ReviewCore::ReviewCore(engine::Engine& engine, ReviewSettings s)
    : settings(std::move(s)),
      engine_(engine),
      delivery_(engine, settings.delivery, settings.workerThreads) {}

ReviewCore::~ReviewCore() {
  Shutdown();
}

// Delivery stops before the mutex is taken, because a job still running may need that mutex to
// finish. The pending callback is dropped without being run; `dropped` is declared before the
// lock, so it is destroyed after the unlock.
void ReviewCore::Shutdown() {
  delivery_.Shutdown();
  std::function<void()> dropped;
  std::lock_guard lock(mutex_);
  dialog_.reset();
  dropped.swap(onDialogClosed_);
}

PlayReviewInfo ReviewCore::IssueInfo() {
  std::lock_guard lock(mutex_);
  const uint64_t id = nextInfo_++;
  issued_.insert(id);
  return PlayReviewInfo{id};
}

bool ReviewCore::ConsumeInfo(const PlayReviewInfo& info) {
  std::lock_guard lock(mutex_);
  // Erasing tests and uses up the id in one step, so of two launches with the same info only the
  // first gets true.
  return issued_.erase(info.id) == 1;
}

uint64_t ReviewCore::OpenDialog(std::function<void()> onClosed) {
  std::lock_guard lock(mutex_);
  if (dialog_) return 0;
  ReviewDialog dialog;
  dialog.id = nextDialog_++;
  dialog.title = "Rate us";
  dialog.message = "Enjoying the game? Tap a star to rate it on the store.";
  dialog.buttons = {ReviewDialogButton::Star1, ReviewDialogButton::Star2,
                    ReviewDialogButton::Star3, ReviewDialogButton::Star4,
                    ReviewDialogButton::Star5, ReviewDialogButton::NotNow};
  dialog_ = dialog;
  onDialogClosed_ = std::move(onClosed);
  ++dialogsShown;
  return dialog.id;
}

std::optional<ReviewDialog> ReviewCore::Dialog() const {
  std::lock_guard lock(mutex_);
  return dialog_;
}

bool ReviewCore::Answer(uint64_t id, int stars) {
  std::function<void()> onClosed;
  {
    std::lock_guard lock(mutex_);
    if (!dialog_ || (id != 0 && dialog_->id != id)) return false;
    answers_.push_back({dialog_->id, stars});
    dialog_.reset();
    onClosed.swap(onDialogClosed_);
  }
  // Runs unlocked, so the callback may call back into this core.
  if (onClosed) onClosed();
  return true;
}

std::vector<ReviewAnswer> ReviewCore::Answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

}  // namespace sdk::review
