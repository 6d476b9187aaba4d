// Plain values of the in-app review stand-in: the error codes of the store's review API, the
// review information a request hands out, and the desktop "rate us" dialog as the renderer
// draws it. Immutable once built; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::review {

// Spelled and numbered as the store's review plug-in spells them.
enum class ReviewErrorCode {
  NoError = 0,
  ErrorRequestingFlow = 1,
  ErrorLaunchingFlow = 2,
  PlayStoreNotFound = 3,
};
[[nodiscard]] std::string_view ToString(ReviewErrorCode code);

// What a successful request hands out; good for one launch of the flow.
struct PlayReviewInfo {
  uint64_t id = 0;  // 0: none
  [[nodiscard]] bool Valid() const { return id != 0; }
};

// The buttons of the desktop dialog: one per star, and "Not now".
enum class ReviewDialogButton { NotNow = 0, Star1, Star2, Star3, Star4, Star5 };

// The dialog on screen while a launched flow waits for the player.
struct ReviewDialog {
  uint64_t id = 0;
  std::string title;
  std::string message;
  std::vector<ReviewDialogButton> buttons;
};

// What the player did in one shown dialog (stars 1..5, 0 = "Not now").
struct ReviewAnswer {
  uint64_t dialogId = 0;
  int stars = 0;
};

}  // namespace sdk::review
