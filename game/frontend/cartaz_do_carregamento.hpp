#pragma once
// What the loading screen shows beside its bar: the picture and the name of the bus
// being loaded (by `Static.bus`) and one hint line drawn at random.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_texture.hpp"

namespace busao {

class CartazDoCarregamento : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  std::vector<motor::UiTexture> imagens;  ///< entry i: the picture of bus i
  std::vector<std::string> nomes;         ///< entry i: its name
  std::vector<std::string> dicas;         ///< hint lines, one shown
  motor::Ref<motor::Image> imagem;
  motor::Ref<motor::Label> titulo;
  motor::Ref<motor::Label> dica;

  void before_first_frame();

  BOOST_DESCRIBE_CLASS(CartazDoCarregamento, (), (imagens, nomes, dicas, imagem, titulo, dica), (), ())
};

}  // namespace busao
