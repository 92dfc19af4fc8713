#pragma once
// The loading screen: it turns the bus chosen in the start menu (`Static.bus`) into the
// build index of that bus's map, loads it, and meanwhile shows a bar and a percentage.
//
// Mode `Carregamento` loads the map in the background and shows the engine's progress;
// mode `TempoFixo` waits `TempoFixoSeg` seconds with the bar filling by time, then loads
// the map in one step. The two modes map bus 5 differently (target_carregamento,
// target_tempo_fixo); a bus that a mode does not map leads to the start menu.
#include <cstdint>
#include <memory>
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/scene/describe.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"

namespace motor {
struct LoadProgress;
}

namespace busao {

class LOAD : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kEachFrame;

  enum class TipoCarreg : std::int32_t { Carregamento = 0, TempoFixo = 1 };
  BOOST_DESCRIBE_NESTED_ENUM(TipoCarreg, Carregamento, TempoFixo)

  float TempoFixoSeg = 5.0f;                                ///< seconds of the fixed wait
  TipoCarreg TipoDeCarregamento = TipoCarreg::Carregamento;  ///< mode of this screen
  motor::Ref<motor::Image> barraDeCarregamento;             ///< the bar, made a filled image; may be absent
  motor::Ref<motor::Label> TextoProgresso;                  ///< the progress text; may be absent

  /// The map of `bus` in each mode: build index 2 + bus, or 0 (the start menu).
  static int target_carregamento(int bus);
  static int target_tempo_fixo(int bus);
  /// Whole percent of a load fraction, truncated toward zero (0.999 is 99).
  static int percent_of(float fraction);

  int progress_percent() const { return progresso; }

  void before_first_frame();
  void each_frame();

 private:
  int progresso = 0;          ///< whole percent, 0..100
  std::string textoOriginal;  ///< the label's scene text, the prefix of every progress text

  motor::Routine CenaDeCarregamento();
  motor::Routine TempoFixo();

  std::shared_ptr<const motor::LoadProgress> carregamento_;
  std::string texto_;  // the progress text, put together each frame in the same room

 public:
  BOOST_DESCRIBE_CLASS(LOAD, (), (TempoFixoSeg, TipoDeCarregamento, barraDeCarregamento, TextoProgresso), (),
                       (progresso, textoOriginal))
  MOTOR_RUN_TIME_STATE(LOAD, progresso, textoOriginal)
};

}  // namespace busao
