#pragma once
// The shared selection values: process-wide, zero when the program starts, never saved.
// They carry a choice from one scene to the scenes loaded after it. Both classes can also
// sit on a scene object as components that do nothing.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace busao {

class Static : public motor::Component {
 public:
  static inline int bus = 0;                 ///< the bus chosen in the start menu's carousel
  static inline motor::Vec3 cameraFloat{};  ///< the floating origin's last shift
  static inline int wayPoint = 0;            ///< declared, read by nothing
  static inline int cars = 0;                ///< declared, read by nothing
  static inline int varlock = 0;             ///< declared, read by nothing

  BOOST_DESCRIBE_CLASS(Static, (), (), (), ())
};

class Statici : public motor::Component {
 public:
  static inline int carros = 0;              ///< the car chosen in the car menu
  static inline int wayPoint = 0;            ///< declared, read by nothing
  static inline int cars = 0;                ///< declared, read by nothing
  static inline int varlock = 0;             ///< declared, read by nothing
  static inline motor::Vec3 cameraFloat{};  ///< declared, read by nothing

  BOOST_DESCRIBE_CLASS(Statici, (), (), (), ())
};

}  // namespace busao
