/*
 * Puts the engine-service face on one shared ReviewCore, where the dialog, the answers and the
 * counters live. A tap runs from PressDialogButton to the core's Answer, which closes the dialog
 * and runs the callback of the launch that opened it. OnShutdown and the destructor both stop the
 * core, so its Shutdown can run more than once.
 */
#include "sdk/review/in_app_review.h"

#include "sdk/review/review_core.h"

namespace sdk::review {

std::string_view ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "ErrorLaunchingFlow";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
  }
  return "ErrorRequestingFlow";
}

InAppReview::InAppReview(engine::Engine& engine, ReviewSettings settings)
    : core_(std::make_shared<ReviewCore>(engine, std::move(settings))) {}

InAppReview::~InAppReview() {
  // The workers are joined before the core goes, so none of them can be its last owner.
  core_->Shutdown();
}

InAppReview* InAppReview::Current() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetService<InAppReview>() : nullptr;
}

ReviewSettings& InAppReview::Settings() {
  return core_->settings;
}

std::optional<ReviewDialog> InAppReview::Dialog() const {
  return core_->Dialog();
}

// Works on a snapshot, so the core's lock is free while the buttons are checked. Passing the
// snapshot's id makes Answer refuse the tap when that dialog was closed or replaced in the
// meantime.
bool InAppReview::PressDialogButton(ReviewDialogButton button) {
  const auto dialog = core_->Dialog();
  if (!dialog) return false;
  bool offered = false;
  for (ReviewDialogButton b : dialog->buttons) offered = offered || b == button;
  if (!offered) return false;
  // The button's numeric value is what gets recorded as the star count.
  return core_->Answer(dialog->id, static_cast<int>(button));
}

int InAppReview::ManagersCreated() const {
  return core_->managersCreated.load();
}
int InAppReview::FlowRequests() const {
  return core_->flowRequests.load();
}
int InAppReview::FlowLaunches() const {
  return core_->flowLaunches.load();
}
int InAppReview::DialogsShown() const {
  return core_->dialogsShown.load();
}
std::vector<ReviewAnswer> InAppReview::Answers() const {
  return core_->Answers();
}

void InAppReview::OnShutdown() {
  core_->Shutdown();
}

}  // namespace sdk::review
