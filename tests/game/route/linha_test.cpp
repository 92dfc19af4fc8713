// The line on a small straight map: three stops 100 m apart along +z and a bus that
// drives by its body's velocity. The passenger service is the real controller; the
// tests board and alight through it as the stops would.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/anim/animator.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "engine/physics/box_collider.hpp"
#include "game/route/conducao.hpp"
#include "game/route/linha.hpp"
#include "game/vehicle/abrir_porta_m.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

constexpr double kFrame = 0.02;

class LinhaTest : public ::testing::Test {
 protected:
  LinhaTest() : dados(assets.root() / "dados"), engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      (l.level == motor::LogLevel::Error ? errors : infos).push_back(l.text);
    });
    engine.world.provide(&dados);
    assets.write("scenes/linha.json", R"({ "name": "linha_curta", "objects": [
      { "id": "gc", "name": "GameController", "components": [ { "type": "GameController", "arrayGo_busStops": [] } ] },
      { "id": "p0", "name": "Parada A", "position": [5, 0, 100] },
      { "id": "p1", "name": "Parada B", "position": [5, 0, 200] },
      { "id": "p2", "name": "Parada C", "position": [5, 0, 300] },
      { "id": "linha", "name": "Linha", "components": [
          { "type": "Linha", "paradas": [ { "ref": "p0" }, { "ref": "p1" }, { "ref": "p2" } ],
            "nomes": [ "Alfa", "Beta", "Gama" ], "distancias_m": [ 100, 200, 300 ],
            "velocidade_media_kmh": 36, "tempo_de_parada_s": 10 },
          { "type": "Conducao" } ],
        "children": [
          { "id": "proxima", "name": "ProximaParada", "components": [ { "type": "Label" } ] },
          { "id": "ganhos", "name": "Ganhos", "components": [ { "type": "Label" } ] },
          { "id": "resultado", "name": "ResultadoDaLinha", "children": [
            { "id": "r_pont", "name": "ResultadoPontualidade", "components": [ { "type": "Label" } ] },
            { "id": "r_ganhos", "name": "ResultadoGanhos", "components": [ { "type": "Label" } ] },
            { "id": "r_recorde", "name": "ResultadoRecorde", "components": [ { "type": "Label" } ] } ] } ] },
      { "id": "camera", "name": "Camera", "position": [0, 3, -10], "components": [ { "type": "Camera", "is_main": true } ] },
      { "id": "bus", "name": "Onibus", "tag": "Player", "components": [
          { "type": "RigidBody", "mass": 1000, "use_gravity": false },
          { "type": "BoxCollider", "size": [2, 2, 4] },
          { "type": "Animator", "parameters": [ { "name": "AbrirPortaM" } ] },
          { "type": "AbrirPortaM", "_animator": { "ref": "bus", "component": "Animator" } } ] } ] })");
    engine.scenes.load_now("linha");
    // The line's tests start and stop the bus at once; the driving tests switch the
    // watch on the driving back on.
    conducao().set_enabled(false);
    frames(1);
  }

  Conducao& conducao() { return *engine.world.find("Linha")->get_component<Conducao>(); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  motor::SceneObject& bus() { return *engine.world.find("Onibus"); }
  Linha& linha() { return *engine.world.find("Linha")->get_component<Linha>(); }
  GameController& servico() { return *engine.world.find("GameController")->get_component<GameController>(); }
  std::string texto(const char* nome) {
    for (auto* o : engine.world.objects())
      if (o->name() == nome) return o->get_component<motor::Label>()->get_text();
    return "?";
  }
  /// Drives at `kmh` along +z until the bus's centre is at z.
  void dirigir_ate(float z, float kmh = 36) {
    auto* body = bus().get_component<motor::RigidBody>();
    body->set_velocity({0, 0, kmh / 3.6f});
    for (int i = 0; i < 100000 && bus().node().position().z < z; ++i) frames(1);
    body->set_velocity({0, 0, 0});
    frames(1);
  }
  void porta() {
    bus().get_component<AbrirPortaM>()->ABRIRPORTAMOTO();
    frames(1);
  }
  void esperar(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  bool tem(const std::string& parte) {
    for (const auto& l : infos)
      if (l.find(parte) != std::string::npos) return true;
    return false;
  }

  TempAssets assets;
  motor::DataDirectory dados;
  std::vector<std::string> errors, infos;
  Engine engine;
};

TEST_F(LinhaTest, TheTimetableComesFromTheDistancesTheSpeedAndTheStops) {
  // 36 km/h is 10 m/s: 10 s to the first stop, then 10 s more and 10 s standing for each.
  EXPECT_DOUBLE_EQ(linha().horario(0), 10);
  EXPECT_DOUBLE_EQ(linha().horario(1), 30);
  EXPECT_DOUBLE_EQ(linha().horario(2), 50);
  EXPECT_TRUE(tem("Alfa 0:10, Beta 0:30, Gama 0:50")) << "the timetable is logged at the start";
  EXPECT_EQ(texto("ProximaParada"), "Próxima parada: Alfa - 100 m");
}

TEST_F(LinhaTest, AServedLineEarnsItsFaresAndBonusesAndKeepsTheBestResult) {
  dirigir_ate(100);
  EXPECT_EQ(linha().placar().paradas_servidas(), 0) << "standing with the doors shut serves nothing";
  porta();
  EXPECT_EQ(linha().placar().paradas_servidas(), 1);
  EXPECT_TRUE(tem("parada Alfa servida às 0:10 (previsto 0:10, no horário): +R$ 2,00")) << infos.back();
  for (int i = 0; i < 5; ++i) servico().IncreasePassengerOnBoard();
  porta();  // doors shut
  EXPECT_EQ(texto("ProximaParada").rfind("Próxima parada: Alfa", 0), 0u) << "still at Alfa until it leaves";
  dirigir_ate(160);
  EXPECT_EQ(texto("ProximaParada"), "Próxima parada: Beta - 50 m");
  dirigir_ate(200);
  porta();
  servico().DecreasePassengerOnBoard();
  servico().DecreasePassengerOnBoard();
  frames(1);
  EXPECT_EQ(linha().placar().passageiros_entregues(), 2);
  EXPECT_EQ(texto("Ganhos"), "R$ 12,80") << "two bonuses and two fares";
  porta();
  // Late for Gama: 300 s past its time.
  dirigir_ate(290);
  esperar(320);
  dirigir_ate(300, 3.6f);
  porta();
  for (int i = 0; i < 3; ++i) servico().DecreasePassengerOnBoard();
  frames(1);
  EXPECT_FALSE(linha().terminada()) << "the line ends when the doors close at the last stop";
  porta();
  ASSERT_TRUE(linha().terminada());
  EXPECT_EQ(linha().placar().paradas_no_horario(), 2);
  EXPECT_EQ(linha().placar().ganhos_centavos(), 2 * 200 + 5 * 440);
  EXPECT_EQ(texto("ResultadoPontualidade"), "Pontualidade: 2 de 3 paradas no horário");
  EXPECT_EQ(texto("ResultadoRecorde"), "Novo recorde da linha!");
  EXPECT_TRUE(engine.world.find("ResultadoDaLinha")->active_in_hierarchy());
  for (const auto& e : errors) EXPECT_EQ(e.find("Linha"), std::string::npos) << e;

  auto lido = ler_recordes(dados.file("melhores_resultados.json"));
  ASSERT_TRUE(std::holds_alternative<Recordes>(lido));
  const ResultadoDaLinha& r = std::get<Recordes>(lido).at("linha_curta");
  EXPECT_EQ(r.ganhos_centavos, 2600);
  EXPECT_EQ(r.passageiros, 5);
  EXPECT_EQ(r.paradas_no_horario, 2);
}

TEST_F(LinhaTest, PassingStopsByAndOpeningADoorOnTheMoveArePenalised) {
  // Through Alfa without stopping, to Beta: Alfa is skipped as the bus leaves it.
  dirigir_ate(150);
  EXPECT_EQ(linha().placar().paradas_puladas(), 1);
  EXPECT_EQ(linha().proxima(), 1);
  // A door opened at 36 km/h: one penalty for as long as it stays open.
  auto* body = bus().get_component<motor::RigidBody>();
  body->set_velocity({0, 0, 10});
  porta();
  frames(20);
  EXPECT_EQ(linha().placar().portas_abertas_em_movimento(), 1);
  porta();
  // Straight on to Gama, past Beta: Beta is skipped at once.
  dirigir_ate(300);
  EXPECT_EQ(linha().placar().paradas_puladas(), 2);
  EXPECT_EQ(linha().proxima(), 2);
  EXPECT_EQ(linha().placar().ganhos_centavos(), -1000 - 500 - 1000);
  // And past Gama, the end of the line, unserved.
  dirigir_ate(360);
  EXPECT_TRUE(linha().terminada());
  EXPECT_EQ(linha().placar().paradas_puladas(), 3);
  EXPECT_EQ(texto("ResultadoPontualidade"), "Pontualidade: 0 de 3 paradas no horário, 3 puladas");
}

TEST_F(LinhaTest, ADamagedBestResultsFileIsNamedOnceAndKept) {
  ASSERT_FALSE(dados.create());
  const auto arquivo = dados.file("melhores_resultados.json");
  { std::ofstream(arquivo) << "{ not json"; }
  dirigir_ate(360);  // every stop skipped: the line ends
  ASSERT_TRUE(linha().terminada());
  int mensagens = 0;
  for (const auto& e : errors) mensagens += e.find("melhores_resultados.json") != std::string::npos;
  EXPECT_EQ(mensagens, 1);
  std::ifstream in(arquivo);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "{ not json");
  EXPECT_EQ(texto("ResultadoRecorde"), "");
}

TEST_F(LinhaTest, EarningsReadGreenWhenEarnedAndRedWhenOwed) {
  const auto cor = [&](const char* nome) {
    return engine.world.find(nome)->get_component<motor::Label>()->color;
  };
  dirigir_ate(150);  // Alfa skipped
  ASSERT_EQ(texto("Ganhos"), "-R$ 10,00");
  EXPECT_GT(cor("Ganhos").r, cor("Ganhos").g) << "a loss reads red";
  for (int i = 0; i < 5; ++i) servico().IncreasePassengerOnBoard();
  frames(1);
  for (int i = 0; i < 5; ++i) servico().DecreasePassengerOnBoard();
  frames(1);
  ASSERT_EQ(texto("Ganhos"), "R$ 12,00");
  EXPECT_GT(cor("Ganhos").g, cor("Ganhos").r) << "earnings read green";
  dirigir_ate(360);  // Beta and Gama skipped: R$ 12,00 - R$ 20,00
  ASSERT_TRUE(linha().terminada());
  EXPECT_EQ(texto("ResultadoGanhos").rfind("Ganhos: -R$ 8,00 em ", 0), 0u) << texto("ResultadoGanhos");
  EXPECT_GT(cor("ResultadoGanhos").r, cor("ResultadoGanhos").g);
}

// The same three stops on a road that goes out 300 m, crosses 60 m and comes back: Beta
// and Gama stand beside the way back, near the way out in a straight line.
class LinhaNaEstradaTest : public LinhaTest {
 protected:
  LinhaNaEstradaTest() {
    std::string pontos;
    for (int z = 0; z <= 300; z += 20) pontos += "[0, 0, " + std::to_string(z) + "], ";
    pontos += "[30, 0, 300], ";
    for (int z = 300; z >= 0; z -= 20) pontos += "[60, 0, " + std::to_string(z) + "]" + (z > 0 ? ", " : "");
    assets.write("scenes/linha_estrada.json", R"({ "name": "linha_estrada", "objects": [
      { "id": "gc", "name": "GameController", "components": [ { "type": "GameController", "arrayGo_busStops": [] } ] },
      { "id": "outra", "name": "Estrada", "position": [500, 0, 0], "components": [
          { "type": "PontosDaEstrada", "pontos": [ [0, 0, 0], [0, 0, 400] ] } ] },
      { "id": "rota", "name": "Estrada", "components": [ { "type": "PontosDaEstrada", "pontos": [ )" + pontos + R"( ] } ] },
      { "id": "p0", "name": "Parada A", "position": [5, 0, 100] },
      { "id": "p1", "name": "Parada B", "position": [65, 0, 200] },
      { "id": "p2", "name": "Parada C", "position": [65, 0, 50] },
      { "id": "linha", "name": "Linha", "components": [
          { "type": "Linha", "paradas": [ { "ref": "p0" }, { "ref": "p1" }, { "ref": "p2" } ],
            "nomes": [ "Alfa", "Beta", "Gama" ], "distancias_m": [ 100, 460, 610 ] } ],
        "children": [ { "id": "proxima", "name": "ProximaParada", "components": [ { "type": "Label" } ] } ] },
      { "id": "bus", "name": "Onibus", "tag": "Player", "components": [
          { "type": "RigidBody", "mass": 1000, "use_gravity": false },
          { "type": "BoxCollider", "size": [2, 2, 4] } ] } ] })");
    engine.scenes.load_now("linha_estrada");
    frames(1);
  }
};

TEST_F(LinhaNaEstradaTest, TheNextStopsDistanceIsAlongTheRoad) {
  ASSERT_TRUE(linha().pela_estrada()) << "the road beside the stops, not the one 500 m away";
  EXPECT_EQ(texto("ProximaParada"), "Próxima parada: Alfa - 100 m");
  dirigir_ate(150);  // 50 m past Alfa, which is skipped
  ASSERT_EQ(linha().proxima(), 1);
  // 150 m on, 60 m across, 100 m back: 310 m; in a straight line it would be 78 m.
  EXPECT_EQ(texto("ProximaParada"), "Próxima parada: Beta - 300 m");
  dirigir_ate(290);
  EXPECT_EQ(texto("ProximaParada"), "Próxima parada: Beta - 150 m") << "170 m along the road";
  // Round the far end and back down past Beta: Gama is 150 m on.
  bus().node().set_position({60, 0, 200});
  frames(1);
  bus().node().set_position({61, 0, 150});
  frames(1);
  ASSERT_EQ(linha().proxima(), 2);
  EXPECT_EQ(texto("ProximaParada"), "Próxima parada: Gama - 100 m");
  EXPECT_NEAR(linha().distancia_ate(2), 100, 1);
}

TEST_F(LinhaTest, HarshBrakingCostsOncePerMomentAndTheComfortOfThoseOnBoard) {
  conducao().set_enabled(true);
  auto* body = bus().get_component<motor::RigidBody>();
  // Up to speed gently (1 m/s²), then a stop at `m_s2`.
  auto frear = [&](float de_kmh, float m_s2) {
    float v = 0;
    while (v < de_kmh / 3.6f) {
      v += 1.0f * static_cast<float>(kFrame);
      body->set_velocity({0, 0, v});
      frames(1);
    }
    frames(30);
    while (v > 0) {
      v = std::max(0.0f, v - m_s2 * static_cast<float>(kFrame));
      body->set_velocity({0, 0, v});
      frames(1);
    }
    frames(30);
  };
  frear(40, 1.5f);
  EXPECT_EQ(linha().placar().direcao_brusca_vezes(), 0) << "1.5 m/s² is a normal stop";
  frear(40, 3.0f);
  EXPECT_EQ(linha().placar().direcao_brusca_vezes(), 1) << "one hard stop is one penalty";
  EXPECT_FLOAT_EQ(linha().placar().conforto(), 100) << "nobody on board felt it";
  for (int i = 0; i < 5; ++i) servico().IncreasePassengerOnBoard();
  frames(1);
  frear(40, 3.0f);
  EXPECT_EQ(linha().placar().direcao_brusca_vezes(), 2);
  // About 3.3 s at 1 m/s² over the limit, less the smoothing: some 10 to 13 points.
  EXPECT_LT(linha().placar().conforto(), 92);
  EXPECT_GT(linha().placar().conforto(), 85);
  EXPECT_TRUE(tem("freada brusca: -R$ 1,00"));
}

TEST_F(LinhaTest, AKnockIsScoredByItsStrengthOnceAndShakesTheCamera) {
  conducao().set_enabled(true);
  auto& muro = engine.world.create_object("Muro");
  muro.node().set_position({0, 0, 80});
  auto& c = muro.add_component<motor::BoxCollider>();
  c.size = {10, 4, 1};
  c.refresh();
  motor::SceneObject& cam = *engine.world.find("Camera");
  const motor::Vec3 repouso = cam.node().local_position();
  auto* body = bus().get_component<motor::RigidBody>();
  for (float v = 0; v < 10; v += 1.0f * static_cast<float>(kFrame)) {
    body->set_velocity({0, 0, v});
    frames(1);
  }
  bool tremeu = false;
  for (int i = 0; i < 250; ++i) {
    // The driver keeps pushing on the wall (1.5 m/s² worth): still one knock.
    body->add_force({0, 0, 1500});
    frames(1);
    tremeu = tremeu || cam.node().local_position() != repouso;
  }
  ASSERT_EQ(linha().placar().colisoes(), 1);
  // 1000 kg at 36 km/h stopped by the wall (and not bounced much).
  EXPECT_GT(conducao().ultima_colisao_kmh(), 30);
  EXPECT_LT(conducao().ultima_colisao_kmh(), 75);
  EXPECT_LT(linha().placar().ganhos_centavos(), -500 - 30 * 50);
  EXPECT_TRUE(tremeu);
  EXPECT_EQ(cam.node().local_position(), repouso) << "the shake leaves the camera where it was";
  EXPECT_EQ(linha().placar().direcao_brusca_vezes(), 0) << "the knock's jolt is the knock's";
}

}  // namespace
}  // namespace busao::testing
