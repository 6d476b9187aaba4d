// The identities of the popups and the ways they come in and go out, with their names as the
// scene data writes them. Plain values; any thread.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

enum class Popup : int32_t {
  None = 0,  // opening it closes every popup
  Unlock = 1,
  Setting = 2,
  Checkin = 3,
  Complete = 6,
  UnlockOnce = 7,
};

enum class PopupAnimation : int32_t { None = 0, Punch = 1, MoveToUp = 2, MoveToRight = 3 };

[[nodiscard]] std::string_view PopupName(Popup popup);
[[nodiscard]] std::optional<Popup> ParsePopup(std::string_view name);
[[nodiscard]] std::optional<PopupAnimation> ParsePopupAnimation(std::string_view name);
