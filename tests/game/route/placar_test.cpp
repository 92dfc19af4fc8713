// The score's sums: fares for passengers delivered, the on-time bonus and each
// penalty, and how money and times read.
#include <gtest/gtest.h>

#include <functional>

#include "game/route/placar.hpp"

namespace busao::testing {
namespace {

TEST(Placar, EachEventAddsItsFigureAndTheTotalIsTheirSum) {
  struct Caso {
    const char* evento;
    std::function<int(Placar&)> faz;
    int centavos;
  };
  const Caso casos[] = {
      {"3 delivered at R$ 4,40", [](Placar& p) { return p.entregues(3); }, 1320},
      {"nobody delivered", [](Placar& p) { return p.entregues(0); }, 0},
      {"a count that went up is no delivery", [](Placar& p) { return p.entregues(-2); }, 0},
      {"served on the minute", [](Placar& p) { return p.parada_servida(300, 300); }, 200},
      {"served 60 s early: still on time", [](Placar& p) { return p.parada_servida(240, 300); }, 200},
      {"served 61 s early: no bonus", [](Placar& p) { return p.parada_servida(239, 300); }, 0},
      {"served 300 s late: still on time", [](Placar& p) { return p.parada_servida(600, 300); }, 200},
      {"served 301 s late: no bonus", [](Placar& p) { return p.parada_servida(601, 300); }, 0},
      {"a stop skipped", [](Placar& p) { return p.parada_pulada(); }, -1000},
      {"a door open while moving", [](Placar& p) { return p.porta_aberta_em_movimento(); }, -500},
      {"a knock at 10 km/h", [](Placar& p) { return p.colisao(10); }, -1000},
      {"a knock at 39 km/h", [](Placar& p) { return p.colisao(39); }, -2450},
      {"a harsh brake", [](Placar& p) { return p.direcao_brusca(); }, -100},
  };
  Placar todos;
  int soma = 0;
  for (const Caso& c : casos) {
    Placar p;
    EXPECT_EQ(c.faz(p), c.centavos) << c.evento;
    EXPECT_EQ(p.ganhos_centavos(), c.centavos) << c.evento;
    soma += c.faz(todos);
  }
  EXPECT_EQ(todos.ganhos_centavos(), soma);
  EXPECT_EQ(todos.passageiros_entregues(), 3);
  EXPECT_EQ(todos.paradas_servidas(), 5);
  EXPECT_EQ(todos.paradas_no_horario(), 3);
  EXPECT_EQ(todos.paradas_puladas(), 1);
  EXPECT_EQ(todos.colisoes(), 2);
  EXPECT_FLOAT_EQ(todos.pontualidade_percentual(6), 50);
}

TEST(Placar, TheFiguresComeFromTheTable) {
  TabelaDaLinha t;
  t.tarifa_centavos = 500;
  t.adiantado_s = 0;
  t.bonus_no_horario_centavos = 150;
  Placar p(t);
  EXPECT_EQ(p.entregues(2), 1000);
  EXPECT_EQ(p.parada_servida(299, 300), 0) << "no early arrival allowed";
  EXPECT_EQ(p.parada_servida(300, 300), 150);
}

TEST(Placar, ComfortFallsWithTheExcessAndTheTimeAndStopsAtZero) {
  Placar p;
  p.desconforto(0.5f, 2.0f);  // 0.5 m/s² over the limit for 2 s: 4 points
  EXPECT_FLOAT_EQ(p.conforto(), 96);
  p.desconforto(-1, 10);
  p.desconforto(1, 0);
  EXPECT_FLOAT_EQ(p.conforto(), 96) << "nothing over the limit, or no time, costs nothing";
  p.desconforto(10, 10);
  EXPECT_FLOAT_EQ(p.conforto(), 0);
}

TEST(Placar, MoneyAndTimesReadAsThePlayerExpects) {
  const std::pair<int, const char*> dinheiro[] = {
      {0, "R$ 0,00"}, {440, "R$ 4,40"}, {5, "R$ 0,05"}, {-1000, "-R$ 10,00"}, {123450, "R$ 1.234,50"},
      {100000000, "R$ 1.000.000,00"}};
  for (const auto& [c, texto] : dinheiro) EXPECT_EQ(reais(c), texto) << c;
  const std::pair<double, const char*> tempos[] = {
      {0, "0:00"}, {5.4, "0:05"}, {65, "1:05"}, {-45, "-0:45"}, {3730, "1:02:10"}, {-0.2, "0:00"}};
  for (const auto& [s, texto] : tempos) EXPECT_EQ(relogio(s), texto) << s;
}

TEST(Placar, AnAmountReadsGreenWhenEarnedAndRedWhenOwed) {
  enum class Cor { Verde, Vermelho, Neutra };
  const std::pair<int, Cor> casos[] = {{1, Cor::Verde},       {440, Cor::Verde},    {-1, Cor::Vermelho},
                                       {-500, Cor::Vermelho}, {-2147483647 - 1, Cor::Vermelho}, {0, Cor::Neutra}};
  for (const auto& [centavos, esperada] : casos) {
    const motor::Color c = cor_de_reais(centavos);
    const Cor lida = c.g > c.r + 0.2f ? Cor::Verde : c.r > c.g + 0.2f ? Cor::Vermelho : Cor::Neutra;
    EXPECT_EQ(lida, esperada) << reais(centavos);
    EXPECT_EQ(c.a, 1) << "opaque";
  }
}

}  // namespace
}  // namespace busao::testing
