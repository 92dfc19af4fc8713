#pragma once
// Keeps a map's traffic around the player. It sits on the object that holds the traffic
// cars (whose cars a distance culling may switch off: this object itself stays on, so
// its decision runs while theirs cannot) and every `intervalo_s` looks at each car
// driven by a `MotoristaDeTrafego` among its descendants, switched on or off.
//
// A car more than `distancia_para_trazer` behind the bus along its road (behind the way
// the bus is heading), and not in the view of the shown camera, is brought back: put in
// its lane `distancia_minima`..`distancia_maxima` along the road ahead of the bus (or,
// when the road ahead has no room, behind it), facing the way it drives, on the ground
// found by a line test and moving at its cruising speed. A place within `folga` of the
// bus or of another car is not taken. With the bus farther than `longe_da_estrada` from
// the road the cars are left where they are. The places are tried in a fixed order, so
// a run is repeated exactly.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/math.hpp"

namespace busao {

class MotoristaDeTrafego;

class GestorDeTrafego : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  float distancia_para_trazer = 600.0f;  ///< m behind the bus along the road beyond which a car comes back
  float distancia_minima = 300.0f;       ///< m along the road from the bus, nearest place it is put
  float distancia_maxima = 500.0f;       ///< m, farthest place
  float folga = 70.0f;                   ///< m clear of the bus and every other car where it is put
  float altura_sobre_o_chao = 0.5f;      ///< m above the ground the car is put down
  float longe_da_estrada = 150.0f;       ///< m from the road beyond which the bus has left it
  float intervalo_s = 0.5f;              ///< s of game time between looks

  void before_first_frame();
  void each_frame();

  /// Cars brought back so far.
  int trazidos() const { return trazidos_; }

  BOOST_DESCRIBE_CLASS(GestorDeTrafego, (),
                       (distancia_para_trazer, distancia_minima, distancia_maxima, folga, altura_sobre_o_chao,
                        longe_da_estrada, intervalo_s),
                       (), ())

 private:
  /// Brings `d` back near the bus if it has fallen far behind out of view.
  bool bring_back(MotoristaDeTrafego& d, const motor::SceneObject& bus);
  bool place_is_clear(const MotoristaDeTrafego& d, motor::Vec3 p, const motor::SceneObject& bus) const;

  std::vector<motor::Ref<MotoristaDeTrafego>> motoristas_;
  motor::Ref<motor::SceneObject> player_;
  double proxima_ = 0;  // game time of the next look
  int trazidos_ = 0;
};

}  // namespace busao
