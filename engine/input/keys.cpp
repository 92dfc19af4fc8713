#include "engine/input/keys.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace motor {
namespace {
struct Named {
  Key key;
  const char* name;
};
constexpr std::array kNamed = {
    Named{Key::Space, "Space"},        Named{Key::Return, "Return"},        Named{Key::Escape, "Escape"},
    Named{Key::Tab, "Tab"},            Named{Key::Backspace, "Backspace"},  Named{Key::LeftArrow, "Left"},
    Named{Key::RightArrow, "Right"},   Named{Key::UpArrow, "Up"},           Named{Key::DownArrow, "Down"},
    Named{Key::LeftShift, "LeftShift"}, Named{Key::RightShift, "RightShift"},
    Named{Key::LeftControl, "LeftControl"}, Named{Key::RightControl, "RightControl"},
    Named{Key::LeftAlt, "LeftAlt"},    Named{Key::RightAlt, "RightAlt"},
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
  const std::string n = lower(name);
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (n[0] - '0'));
  if (n.size() == 6 && n.starts_with("alpha") && std::isdigit(static_cast<unsigned char>(n[5])))
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (n[5] - '0'));
  if (n.size() >= 2 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
    const int f = std::stoi(n.substr(1));
    if (f >= 1 && f <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
  }
  for (const auto& k : kNamed)
    if (lower(k.name) == n) return k.key;
  if (n == "enter") return Key::Return;
  if (n == "leftarrow") return Key::LeftArrow;
  if (n == "rightarrow") return Key::RightArrow;
  if (n == "uparrow") return Key::UpArrow;
  if (n == "downarrow") return Key::DownArrow;
  return std::nullopt;
}

std::string key_name(Key key) {
  const int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('A' + (k - static_cast<int>(Key::A))));
  if (key >= Key::Alpha0 && key <= Key::Alpha9)
    return std::string(1, static_cast<char>('0' + (k - static_cast<int>(Key::Alpha0))));
  if (key >= Key::F1 && key <= Key::F12) return "F" + std::to_string(k - static_cast<int>(Key::F1) + 1);
  for (const auto& n : kNamed)
    if (n.key == key) return n.name;
  return "None";
}

}  // namespace motor
