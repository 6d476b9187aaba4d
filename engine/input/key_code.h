// Keyboard keys as the engine names them, whatever the back-end: the game asks for KeyCode::M,
// never for a platform's scan code. Letters and digits follow the keyboard's layout (the key
// that types "m" is M). Plain data.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// clang-format off
enum class KeyCode : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Return, KeypadEnter, Space, Tab, Escape, Backspace, Delete,
  Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};
// clang-format on

// The digit a number key (top row or keypad) stands for, or -1.
[[nodiscard]] constexpr int DigitOf(KeyCode key) {
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return static_cast<int>(key) - static_cast<int>(KeyCode::Alpha0);
  if (key >= KeyCode::Keypad0 && key <= KeyCode::Keypad9)
    return static_cast<int>(key) - static_cast<int>(KeyCode::Keypad0);
  return -1;
}

// A short English name for messages and help text ("M", "F11", "Left", "Enter").
[[nodiscard]] std::string_view KeyName(KeyCode key);

}  // namespace engine
