#pragma once
// Keys by name and by code. Codes are our own, stable across backends.
#include <optional>
#include <string>
#include <string_view>

namespace motor {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

/// "c", "C", "1" (top row), "space", "left", "escape", "f1"... Case does not matter.
std::optional<Key> key_from_name(std::string_view name);
/// The canonical name: "C", "1", "Space", "Left"...
std::string key_name(Key key);

}  // namespace motor
