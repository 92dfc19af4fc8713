#pragma once
// Combines scenery at start: before its first frame the meshes of this object and of
// its active descendants become one mesh on this object, drawn with this object's
// renderer (its first material for every part) and given to this object's mesh
// collider; the descendants are switched off.
//
// The parts are placed by their local-to-world matrices, so the combined vertices are
// world positions, and this object's own pose applies on top of them when drawn: put
// the combining object at the origin, unturned and unscaled, and the scenery shows
// where its parts were. The object must carry a MeshHolder, a MeshRenderer and a
// MeshCollider.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class OTIMIZADORMESH : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  void before_first_frame();

  BOOST_DESCRIBE_CLASS(OTIMIZADORMESH, (), (), (), ())
};

}  // namespace busao
