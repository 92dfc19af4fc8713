#pragma once
// Copies the player template chosen in the chooser (`DATA.PersonagemAInstanciar`) into
// its scene at a fixed pose, before the scene's first frame. It keeps no reference to
// the copy; a choice outside `Players` copies nothing.
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/object_template.hpp"
#include "engine/math/math.hpp"

namespace busao {

class Instanciador : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  motor::Vec3 PosicaoParaInstanciar{0, 0, 0};  ///< world position of the copy (m)
  float RotacaoEmX = 0;                         ///< world rotation of the copy, Euler degrees
  float RotacaoEmY = 0;
  float RotacaoEmZ = 0;
  std::vector<motor::TemplateRef> Players;     ///< entry i stands for PersonagemAInstanciar = i

  void before_first_frame();

  BOOST_DESCRIBE_CLASS(Instanciador, (), (PosicaoParaInstanciar, RotacaoEmX, RotacaoEmY, RotacaoEmZ, Players), (), ())
};

}  // namespace busao
