#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace motor {

/// A message cut to a length a person reads: a long one keeps its start and its end,
/// so a megabyte of text named in it is not echoed whole.
std::string cut_for_message(std::string_view text);

/// A scene, template or asset that cannot be loaded. The message names the file,
/// the object's path, the component and the field, as far as they are known.
class SceneError : public std::runtime_error {
 public:
  explicit SceneError(const std::string& what) : std::runtime_error(cut_for_message(what)) {}
  explicit SceneError(const char* what) : SceneError(std::string(what)) {}
};

}  // namespace motor
