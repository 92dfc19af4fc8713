#include "engine/input/axes.hpp"

#include <array>

namespace motor {
namespace {
constexpr std::array<std::string_view, static_cast<std::size_t>(Axis::Count)> kNames = {
    "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"};
}

std::string_view axis_name(Axis axis) {
  const auto i = static_cast<std::size_t>(axis);
  return i < kNames.size() ? kNames[i] : std::string_view("None");
}

std::optional<Axis> axis_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Axis>(i);
  return std::nullopt;
}

std::string axis_names() {
  std::string out;
  for (std::string_view n : kNames) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

}  // namespace motor
