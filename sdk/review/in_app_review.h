// The store's in-app review service stand-in as an engine service: what review managers
// created by the game talk to, the desktop "rate us" dialog a launched flow shows (drawn by
// ReviewDialogView, which forwards the player's tap to PressDialogButton), and counters for
// tests. Added to the engine before the game asks for a review; joins its
// worker threads at engine shutdown. Operations on the main thread; Dialog, PressDialogButton
// and the counters are thread-safe. Callbacks arrive on SDK worker threads (threaded
// delivery) or through the main-thread queue (deterministic).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "sdk/review/review_settings.h"
#include "sdk/review/review_types.h"

namespace sdk::review {

class ReviewCore;

class InAppReview final : public engine::EngineService {
 public:
  explicit InAppReview(engine::Engine& engine, ReviewSettings settings = {});
  ~InAppReview() override;

  // The service of the running engine, or nullptr.
  [[nodiscard]] static InAppReview* Current();
  [[nodiscard]] ReviewSettings& Settings();

  // The dialog on screen, if any.
  [[nodiscard]] std::optional<ReviewDialog> Dialog() const;
  // The player's click in the shown dialog; false when none is shown or the button is not one
  // of its buttons. Either button ends the flow: the store never tells the app what was chosen.
  bool PressDialogButton(ReviewDialogButton button);

  [[nodiscard]] int ManagersCreated() const;
  [[nodiscard]] int FlowRequests() const;
  [[nodiscard]] int FlowLaunches() const;
  [[nodiscard]] int DialogsShown() const;
  [[nodiscard]] std::vector<ReviewAnswer> Answers() const;

  void OnShutdown() override;

  // For the review managers of this service.
  [[nodiscard]] const std::shared_ptr<ReviewCore>& Core() const { return core_; }

 private:
  std::shared_ptr<ReviewCore> core_;
};

}  // namespace sdk::review
