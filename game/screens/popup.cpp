/*
 * Converts popup and animation values to and from their names by searching two small tables. The
 * match is exact, case included, so "unlock" finds nothing.
 */
#include "game/screens/popup.h"

#include <array>
#include <utility>

namespace {
// A new Popup value needs a row here and a larger array size, or PopupName returns an empty string
// for it.
constexpr std::array<std::pair<Popup, std::string_view>, 6> kPopups = {{
    {Popup::None, "None"},
    {Popup::Unlock, "Unlock"},
    {Popup::Setting, "Setting"},
    {Popup::Checkin, "Checkin"},
    {Popup::Complete, "Complete"},
    {Popup::UnlockOnce, "UnlockOnce"},
}};
constexpr std::array<std::pair<PopupAnimation, std::string_view>, 4> kAnimations = {{
    {PopupAnimation::None, "None"},
    {PopupAnimation::Punch, "Punch"},
    {PopupAnimation::MoveToUp, "MoveToUp"},
    {PopupAnimation::MoveToRight, "MoveToRight"},
}};
}  // namespace

std::string_view PopupName(Popup popup) {
  for (const auto& [value, name] : kPopups)
    if (value == popup) return name;
  return "";
}

// An unknown name gives nullopt, which keeps it apart from "None".
std::optional<Popup> ParsePopup(std::string_view name) {
  for (const auto& [value, text] : kPopups)
    if (text == name) return value;
  return std::nullopt;
}

std::optional<PopupAnimation> ParsePopupAnimation(std::string_view name) {
  for (const auto& [value, text] : kAnimations)
    if (text == name) return value;
  return std::nullopt;
}
