#pragma once
// The driver's score on a line: what the trip earns and what it costs. Money is kept
// in whole centavos so that sums read exactly as the player sees them.
//
// Fares are paid for passengers delivered (alighted), not for those who board: a
// passenger still on board at the end of the line has paid nothing yet.
#include <string>

#include "engine/math/math.hpp"

namespace busao {

/// The figures of the score; docs/gameplay.md says where they come from.
struct TabelaDaLinha {
  int tarifa_centavos = 440;               // fare per passenger delivered (R$ 4,40)
  int bonus_no_horario_centavos = 200;     // per stop served on time
  int multa_parada_pulada_centavos = 1000;  // per stop passed without serving it
  int multa_porta_aberta_centavos = 500;   // a door open while the bus moves
  int multa_colisao_centavos = 500;        // per knock ...
  int multa_colisao_por_kmh_centavos = 50;  // ... and per km/h of speed it took or gave
  int multa_direcao_brusca_centavos = 100;  // per harsh brake, start or turn
  float adiantado_s = 60;                  // arriving more than this early is not on time
  float atrasado_s = 300;                  // nor more than this late
  float perda_de_conforto_por_excesso = 4;  // comfort points per (m/s² over the limit · s)
};

enum class Pontualidade { NoHorario, Adiantado, Atrasado };

/// On time, early or late: arrival against the timetable, both in seconds from the
/// start of the line.
Pontualidade pontualidade(double chegada_s, double horario_s, const TabelaDaLinha& t);
const char* nome_da_pontualidade(Pontualidade p);

/// "R$ 4,40", "-R$ 10,00", "R$ 1.234,50": as a Brazilian price reads.
std::string reais(int centavos);
/// The colour an amount reads in: green when earned, red when owed, plain at nothing.
motor::Color cor_de_reais(int centavos);
/// "3:05", "-0:45", "1:02:10": minutes and seconds, hours when it takes them.
std::string relogio(double segundos);

class Placar {
 public:
  explicit Placar(TabelaDaLinha tabela = {}) : t_(tabela) {}

  const TabelaDaLinha& tabela() const { return t_; }

  // Each event returns what it added to the earnings (negative for a penalty).
  int entregues(int passageiros);
  int parada_servida(double chegada_s, double horario_s);
  int parada_pulada();
  int porta_aberta_em_movimento();
  int colisao(float kmh);
  int direcao_brusca();
  /// Standing passengers feel `excesso` m/s² over the limit for `dt` seconds.
  void desconforto(float excesso, float dt);

  int ganhos_centavos() const { return ganhos_; }
  int passageiros_entregues() const { return passageiros_; }
  int paradas_servidas() const { return servidas_; }
  int paradas_no_horario() const { return no_horario_; }
  int paradas_puladas() const { return puladas_; }
  int colisoes() const { return colisoes_; }
  int portas_abertas_em_movimento() const { return portas_; }
  int direcao_brusca_vezes() const { return bruscas_; }
  /// 100 with no harsh moment felt on board, down to 0.
  float conforto() const { return conforto_; }
  /// Stops served on time over the stops of the line, 0..100 (0 with no stops).
  float pontualidade_percentual(int paradas_da_linha) const;

 private:
  int somar(int centavos) {
    ganhos_ += centavos;
    return centavos;
  }

  TabelaDaLinha t_;
  int ganhos_ = 0;
  int passageiros_ = 0;
  int servidas_ = 0;
  int no_horario_ = 0;
  int puladas_ = 0;
  int colisoes_ = 0;
  int portas_ = 0;
  int bruscas_ = 0;
  float conforto_ = 100;
};

}  // namespace busao
