#pragma once
// The card beside the start menu's carousel: the chosen bus's name and a line of its
// figures (length, seats, power), following `Static.bus` every frame. The texts are
// scene data, written from the fleet table by the menu's generator.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"

namespace busao {

class FichaDoOnibus : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;

  std::vector<std::string> nomes;     ///< entry i: the name of bus i
  std::vector<std::string> detalhes;  ///< entry i: its figures
  motor::Ref<motor::Label> nome;
  motor::Ref<motor::Label> detalhe;
  motor::Ref<motor::Label> posicao;   ///< "3 / 6"; may be absent

  void each_frame();

  BOOST_DESCRIBE_CLASS(FichaDoOnibus, (), (nomes, detalhes, nome, detalhe, posicao), (), ())
};

}  // namespace busao
