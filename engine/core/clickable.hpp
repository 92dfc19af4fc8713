#pragma once
// Something a pointer, a touch or a script can click by its object's name.

namespace motor {

class Clickable {
 public:
  virtual ~Clickable() = default;
  /// Runs the click as a player's click would; returns false when it is not
  /// clickable now (hidden, disabled).
  virtual bool click() = 0;
};

}  // namespace motor
