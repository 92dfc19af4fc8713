#pragma once
// Moves its object at a constant speed along a list of points, back and forth or in a
// loop. The object is placed directly each frame, not pushed through physics; the points'
// positions are read every frame, so a point may itself move.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene/describe.hpp"

namespace busao {

class Plataforma : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  std::vector<motor::Ref<motor::SceneObject>> locais;  ///< the path's points, in order
  int destinoInicial = 0;                              ///< index of the first point headed for
  float velocidade = 10;                               ///< metres per second
  bool comecarInvertido = false;                       ///< start running the list backwards
  bool reiniciarSequencia = false;  ///< at an end, jump to the other end instead of turning back

  void before_first_frame();
  void each_frame();

  /// The point headed for now.
  int LocalAtual() const { return localAtual; }

 private:
  /// Picks the point after `localAtual` once it is reached.
  void ProximoLocal();
  /// False, after one log line, when the path cannot be followed.
  bool CaminhoValido();

  int localAtual = 0;
  bool inverter = false;
  bool avisado_ = false;  // the broken path has been reported

 public:
  BOOST_DESCRIBE_CLASS(Plataforma, (), (locais, destinoInicial, velocidade, comecarInvertido, reiniciarSequencia), (),
                       (localAtual, inverter))
  MOTOR_RUN_TIME_STATE(Plataforma, localAtual, inverter)
};

}  // namespace busao
