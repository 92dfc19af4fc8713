#include "game/route/placar.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace busao {

Pontualidade pontualidade(double chegada_s, double horario_s, const TabelaDaLinha& t) {
  const double diferenca = chegada_s - horario_s;
  if (diferenca < -t.adiantado_s) return Pontualidade::Adiantado;
  if (diferenca > t.atrasado_s) return Pontualidade::Atrasado;
  return Pontualidade::NoHorario;
}

const char* nome_da_pontualidade(Pontualidade p) {
  switch (p) {
    case Pontualidade::NoHorario: return "no horário";
    case Pontualidade::Adiantado: return "adiantado";
    case Pontualidade::Atrasado: return "atrasado";
  }
  return "";
}

std::string reais(int centavos) {
  const long long v = std::llabs(static_cast<long long>(centavos));
  std::string inteiro = std::to_string(v / 100);
  for (int i = static_cast<int>(inteiro.size()) - 3; i > 0; i -= 3) inteiro.insert(static_cast<std::size_t>(i), ".");
  char fracao[4];
  std::snprintf(fracao, sizeof fracao, "%02lld", v % 100);
  return std::string(centavos < 0 ? "-" : "") + "R$ " + inteiro + "," + fracao;
}

motor::Color cor_de_reais(int centavos) {
  if (centavos > 0) return {0.6f, 1.0f, 0.6f, 1};
  if (centavos < 0) return {1.0f, 0.45f, 0.4f, 1};
  return {1, 1, 1, 1};
}

std::string relogio(double segundos) {
  const long long total = std::llround(std::fabs(segundos));
  const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
  char buf[32];
  if (h > 0)
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld:%02lld", segundos < 0 && total ? "-" : "", h, m, s);
  else
    std::snprintf(buf, sizeof buf, "%s%lld:%02lld", segundos < 0 && total ? "-" : "", m, s);
  return buf;
}

int Placar::entregues(int passageiros) {
  if (passageiros <= 0) return 0;
  passageiros_ += passageiros;
  return somar(passageiros * t_.tarifa_centavos);
}

int Placar::parada_servida(double chegada_s, double horario_s) {
  ++servidas_;
  if (pontualidade(chegada_s, horario_s, t_) != Pontualidade::NoHorario) return 0;
  ++no_horario_;
  return somar(t_.bonus_no_horario_centavos);
}

int Placar::parada_pulada() {
  ++puladas_;
  return somar(-t_.multa_parada_pulada_centavos);
}

int Placar::porta_aberta_em_movimento() {
  ++portas_;
  return somar(-t_.multa_porta_aberta_centavos);
}

int Placar::colisao(float kmh) {
  ++colisoes_;
  const int por_forca = static_cast<int>(std::lround(std::max(0.0f, kmh) * static_cast<float>(t_.multa_colisao_por_kmh_centavos)));
  return somar(-(t_.multa_colisao_centavos + por_forca));
}

int Placar::direcao_brusca() {
  ++bruscas_;
  return somar(-t_.multa_direcao_brusca_centavos);
}

void Placar::desconforto(float excesso, float dt) {
  if (excesso <= 0 || dt <= 0) return;
  conforto_ = std::max(0.0f, conforto_ - excesso * dt * t_.perda_de_conforto_por_excesso);
}

float Placar::pontualidade_percentual(int paradas_da_linha) const {
  if (paradas_da_linha <= 0) return 0;
  return 100.0f * static_cast<float>(no_horario_) / static_cast<float>(paradas_da_linha);
}

}  // namespace busao
