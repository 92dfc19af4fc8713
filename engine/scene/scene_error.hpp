#pragma once
#include <stdexcept>
#include <string>

namespace motor {

/// A scene, template or asset that cannot be loaded. The message names the file,
/// the object's path, the component and the field, as far as they are known.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace motor
