// The keys of keyboard-only play, as the help overlay lists them (the README's "Keys" table
// says the same). Plain data.
#pragma once
#include <array>
#include <string_view>

struct KeyHelpLine {
  std::string_view section;  // "Home", "Game" or "Anywhere"
  std::string_view keys;
  std::string_view action;
};

inline constexpr std::array<KeyHelpLine, 15> kKeyHelp{{
    {"Home", "Arrows, Tab", "Move between the themes"},
    {"Home", "Enter, Space", "Play the highlighted theme"},
    {"Game", "Left, Right, Tab", "Move along the character bar"},
    {"Game", "Home, End", "First or last character of the bar"},
    {"Game", "Enter, Space", "Place it on the nearest free slot"},
    {"Game", "Up, Down, 1-9", "Select a figure on the stage"},
    {"Game", "M", "Mute or unmute the selected figure"},
    {"Game", "S", "Solo the selected figure (headphones)"},
    {"Game", "Delete, Backspace", "Remove the selected figure"},
    {"Game", "Escape", "Back to the home screen"},
    {"Game", "Ctrl+S", "Save the mix (kept in My mixes)"},
    {"Anywhere", "R", "Start or stop recording the mix"},
    {"Anywhere", "F12, P", "Save a screenshot"},
    {"Anywhere", "F11", "Fullscreen on or off"},
    {"Anywhere", "H, F1", "Show or hide this help"},
}};
