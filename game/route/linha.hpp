#pragma once
// The map's line: its stops in driving order, a timetable made from the distances
// along the road and an average speed, and the trip's score. It watches the
// passenger service (it never changes it): a stop counts as served when the bus
// stands at it with a passenger door open, a fare is paid for each passenger whose
// alighting the service counts off, and a stop that the bus leaves behind unserved,
// or drives past on to a later one, counts as skipped.
//
// It shows the next stop and its distance ("Próxima parada: …") and the timetable on
// its own HUD, the destination on the bus's sign, and at the end of the line (the
// last stop served and the doors closed, or the last stop skipped) a results panel
// with a button back to the menu, and keeps the best result of the line in the data
// directory (melhores_resultados.json).
//
// The line's clock starts at the scene's first frame, when the bus stands at its
// start: the timetable is seconds from then. Distances on the HUD are along the road:
// the map's road that passes nearest all of the stops (its PontosDaEstrada), with the
// stops and the bus each put on its centre line; with no road near the stops, in a
// straight line from the bus to the stop.
//
// The trip's results go on to the start menu (UltimaViagem) when the line ends.
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "game/route/melhores_resultados.hpp"
#include "game/route/placar.hpp"
#include "game/route/posicao_na_estrada.hpp"

namespace motor {
class Label;
class RigidBody;
}  // namespace motor

namespace busao {

class GameController;
class MovingPart;

class Linha : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame | motor::kAfterEachFrame;

  std::vector<motor::Ref<motor::SceneObject>> paradas;  // the line's stops, in driving order
  std::vector<std::string> nomes;        // what the HUD and the sign call each stop
  std::vector<float> distancias_m;       // along the road from the start to each stop (m)
  float velocidade_media_kmh = 40;       // the timetable's average speed between stops
  float tempo_de_parada_s = 30;          // the timetable's time standing at each stop
  float raio_da_parada_m = 15;           // the bus's centre this near a stop: at the stop
  float raio_de_saida_m = 40;            // this far again: it has left the stop
  float parado_kmh = 1;                  // standing still, for serving a stop
  float porta_em_movimento_kmh = 5;      // a door open above this is a penalty
  float raio_da_estrada_m = 30;          // every stop this near a road's centre line: the line's road
  // The score's figures (placar.hpp).
  int tarifa_centavos = 440;
  int bonus_no_horario_centavos = 200;
  int multa_parada_pulada_centavos = 1000;
  int multa_porta_aberta_centavos = 500;
  int multa_colisao_centavos = 500;
  int multa_colisao_por_kmh_centavos = 50;
  int multa_direcao_brusca_centavos = 100;
  float adiantado_s = 60;
  float atrasado_s = 300;
  std::string arquivo_de_resultados = "melhores_resultados.json";  // in the data directory

  /// The results panel's button: back to the start menu.
  void VoltarAoMenu();

  void before_first_frame();
  void after_each_frame();

  BOOST_DESCRIBE_CLASS(Linha, (),
                       (paradas, nomes, distancias_m, velocidade_media_kmh, tempo_de_parada_s, raio_da_parada_m,
                        raio_de_saida_m, parado_kmh, porta_em_movimento_kmh, raio_da_estrada_m, tarifa_centavos,
                        bonus_no_horario_centavos, multa_parada_pulada_centavos, multa_porta_aberta_centavos,
                        multa_colisao_centavos, multa_colisao_por_kmh_centavos, multa_direcao_brusca_centavos,
                        adiantado_s, atrasado_s, arquivo_de_resultados, VoltarAoMenu),
                       (), ())

  /// Seconds from the start of the line at which the bus is due at stop `i`.
  double horario(int i) const;
  /// Seconds since the line started.
  double relogio_da_linha() const;
  /// Index of the next stop to serve; the number of stops once the line has ended.
  int proxima() const { return proxima_; }
  bool terminada() const { return terminada_; }
  Placar& placar() { return placar_; }
  const Placar& placar() const { return placar_; }
  /// The player's bus (tag "Player"), once it is there.
  motor::SceneObject* onibus() const { return onibus_.get(); }
  int passageiros_a_bordo() const { return a_bordo_; }
  /// Notes a score change: one log line, and the earnings shown.
  void anotar(const std::string& o_que, int centavos);
  /// Metres from the bus to stop `i` as the HUD shows them: along the line's road
  /// when it has one, else in a straight line.
  float distancia_ate(int i);
  /// The line follows a road for its distances.
  bool pela_estrada() const { return estrada_.tem_estrada() && objeto_da_estrada_; }

 private:
  bool achar_onibus();
  void achar_estrada();
  bool porta_aberta() const;
  void servir_ou_pular(motor::Vec3 onde, float kmh, bool porta);
  void avancar();
  void terminar();
  void mostrar();
  motor::Label* rotulo(const char* nome) const;
  void escrever(const char* nome, const std::string& texto) const;
  void colorir(const char* nome, int centavos) const;
  const std::string& nome_da_parada(int i) const;
  int quantas() const { return static_cast<int>(paradas.size()); }

  Placar placar_;
  motor::Ref<motor::SceneObject> onibus_;
  motor::Ref<motor::RigidBody> corpo_;
  std::vector<motor::Ref<MovingPart>> portas_;
  motor::Ref<GameController> servico_;
  PosicaoNaEstrada estrada_;                       // the line's road, in its object's space
  motor::Ref<motor::SceneObject> objeto_da_estrada_;
  std::vector<float> paradas_na_estrada_;          // each stop's place along it (m)
  float sentido_ = 1;                              // -1: the road's points run against the line
  double partida_ = 0;        // game time at the start of the line
  double fim_ = 0;            // game time at its end
  int proxima_ = 0;
  bool na_parada_ = false;    // has been within reach of the next stop
  bool servida_ = false;      // the next stop has been served
  bool porta_multada_ = false;  // this opening of a door while moving is already counted
  int a_bordo_ = 0;
  bool terminada_ = false;
  // mostrar's two texts, put together here every frame: kept for their room.
  std::string texto_da_parada_;
  std::string texto_do_horario_;
};

}  // namespace busao
