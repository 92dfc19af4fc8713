// Distances along the road: mapa_0's own road and stops, read from the checked-in map,
// against the distances the map generator wrote for the timetable; and a road that
// comes back beside itself, where the nearest point of the road is the wrong one.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/route/posicao_na_estrada.hpp"
#include "tests/support/scene_file_objects.hpp"

namespace busao::testing {
namespace {

using Json = nlohmann::json;

motor::Vec3 vec(const Json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

float ground_distance(motor::Vec3 a, motor::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// mapa_0 as the game loads it: the main road's centre line, the line's stops in order,
/// the start, and the distances along the road that the timetable is made from.
struct Mapa0 {
  std::vector<motor::Vec3> estrada;
  std::vector<motor::Vec3> paradas;
  std::vector<float> distancias;
  motor::Vec3 largada{};
  motor::Vec3 esquerda_da_largada{};  // unit, on the ground

  Mapa0() {
    std::ifstream in(std::string(BUSAO_SOURCE_ASSETS) + "/scenes/mapa_0.json");
    const Json scene = Json::parse(in);
    const Json& objects = scene["objects"];
    const Json* road = find_object(objects, "rota_principal");
    const Json* linha = find_object(objects, "linha");
    const Json* start = find_object(objects, "largada");
    if (!road || !linha || !start) throw std::runtime_error("mapa_0 has no road, line or start");
    for (const Json& p : road->at("components")[0]["pontos"]) estrada.push_back(vec(p));
    const Json& set = linha->at("set")["Linha"];
    for (const Json& ref : set["paradas"]) paradas.push_back(vec(find_object(objects, ref["ref"])->at("position")));
    for (const Json& d : set["distancias_m"]) distancias.push_back(d.get<float>());
    largada = vec(start->at("position"));
    const float yaw = glm::radians(start->at("rotation")[1].get<float>());
    esquerda_da_largada = {-std::cos(yaw), 0, std::sin(yaw)};
  }
};

TEST(PosicaoNaEstrada, OnMapa0TheDistanceToTheNextStopIsAlongTheRoad) {
  const Mapa0 mapa;
  ASSERT_EQ(mapa.paradas.size(), 4u);
  PosicaoNaEstrada estrada;
  estrada.definir(mapa.estrada);
  ASSERT_TRUE(estrada.tem_estrada());
  std::vector<float> lugar;
  for (const motor::Vec3& p : mapa.paradas) {
    float afastamento = 0;
    lugar.push_back(estrada.medir(p, &afastamento));
    EXPECT_LT(afastamento, 10) << "a stop stands beside the road";
  }
  // The start is the right-hand lane 60 m before Erechim, facing along the road; the
  // other lane is 3.5 m to its left.
  const motor::Vec3 outra_faixa = mapa.largada + mapa.esquerda_da_largada * 3.5f;
  struct Caso {
    const char* onde;
    motor::Vec3 onibus;
    int proxima;
    float esperado_m;
  };
  const Caso casos[] = {
      {"at the start", mapa.largada, 0, mapa.distancias[0]},
      {"at the start, a lane across", outra_faixa, 0, mapa.distancias[0]},
      {"at Erechim, for Passo Fundo", mapa.paradas[0], 1, mapa.distancias[1] - mapa.distancias[0]},
      {"at Passo Fundo, for Concórdia", mapa.paradas[1], 2, mapa.distancias[2] - mapa.distancias[1]},
      {"at Concórdia, for Caçador", mapa.paradas[2], 3, mapa.distancias[3] - mapa.distancias[2]},
      {"at the start, for Caçador", mapa.largada, 3, mapa.distancias[3]},
  };
  for (const Caso& c : casos) {
    PosicaoNaEstrada onibus;
    onibus.definir(mapa.estrada);
    const float falta = lugar[static_cast<std::size_t>(c.proxima)] - onibus.seguir(c.onibus);
    // The road's points are 20 m chords of the generator's curves: within 1 % and 3 m.
    EXPECT_NEAR(falta, c.esperado_m, 3 + 0.01f * c.esperado_m) << c.onde;
  }
  // Between the towns the road winds: in a straight line the stop would read nearer.
  const float reta = ground_distance(mapa.paradas[0], mapa.paradas[1]);
  EXPECT_LT(reta, 0.9f * (lugar[1] - lugar[0])) << "straight line " << reta;
}

TEST(PosicaoNaEstrada, DrivingTheWholeLineTheNextStopOnlyComesNearer) {
  const Mapa0 mapa;
  PosicaoNaEstrada estrada;
  estrada.definir(mapa.estrada);
  std::vector<float> lugar;
  for (const motor::Vec3& p : mapa.paradas) lugar.push_back(estrada.medir(p));
  // The bus in the right-hand lane, every 5 m from the start to Caçador.
  PosicaoNaEstrada onibus;
  onibus.definir(mapa.estrada);
  std::size_t proxima = 0;
  float antes = 1e9f;
  int passos = 0;
  for (std::size_t i = 0; i + 1 < mapa.estrada.size() && proxima < lugar.size(); ++i) {
    const motor::Vec3 a = mapa.estrada[i], b = mapa.estrada[i + 1];
    const motor::Vec3 ao_longo = glm::normalize(motor::Vec3{b.x - a.x, 0, b.z - a.z});
    const motor::Vec3 direita{ao_longo.z, 0, -ao_longo.x};
    const int n = static_cast<int>(ground_distance(a, b) / 5) + 1;
    for (int k = 0; k < n && proxima < lugar.size(); ++k) {
      const motor::Vec3 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n)) + direita * 1.75f;
      const float falta = lugar[proxima] - onibus.seguir(p);
      if (falta < 0) {  // past it: the next stop is due
        ++proxima;
        antes = 1e9f;
        continue;
      }
      EXPECT_LE(falta, antes + 0.01f) << "at road point " << i << " step " << k;
      antes = falta;
      ++passos;
    }
  }
  EXPECT_EQ(proxima, lugar.size()) << "the drive went past every stop";
  EXPECT_GT(passos, 1500);
}

/// A road out and back: 500 m north, 30 m across, 500 m south, points every 20 m.
std::vector<motor::Vec3> ida_e_volta() {
  std::vector<motor::Vec3> pontos;
  for (int z = 0; z <= 500; z += 20) pontos.push_back({0, 0, static_cast<float>(z)});
  pontos.push_back({15, 0, 500});
  for (int z = 500; z >= 0; z -= 20) pontos.push_back({30, 0, static_cast<float>(z)});
  return pontos;
}

TEST(PosicaoNaEstrada, ABusThatStraysTowardTheWayBackKeepsItsPlaceOnTheWayOut) {
  PosicaoNaEstrada estrada;
  estrada.definir(ida_e_volta());
  ASSERT_NEAR(estrada.comprimento(), 1030, 0.01);
  struct Caso {
    const char* onde;
    motor::Vec3 p;
    float esperado_m;
  };
  // Driven in this order: out along x = 0, then off the road toward the way back
  // (x = 30) and on along the way out, then on round the far end and back.
  const Caso casos[] = {
      {"on the way out", {0, 0, 100}, 100},
      {"20 m off it, nearer the way back", {20, 0, 130}, 130},
      {"still off it", {18, 0, 200}, 200},
      {"back on the way out", {1, 0, 300}, 300},
      {"round the far end", {29, 0, 490}, 500 + 30 + 10},
      {"on the way back", {30, 0, 200}, 500 + 30 + 300},
  };
  for (const Caso& c : casos) EXPECT_NEAR(estrada.seguir(c.p), c.esperado_m, 0.5) << c.onde;
  // A bus put far from where it was is found where it is.
  EXPECT_NEAR(estrada.seguir({-2, 0, 50}), 50, 0.5) << "put back at the start";
  EXPECT_NEAR(estrada.medir({20, 0, 130}), 500 + 30 + 370, 0.5) << "the nearest point, looking everywhere";
}

TEST(PosicaoNaEstrada, FewerThanTwoPointsIsNoRoad) {
  const std::vector<std::vector<motor::Vec3>> casos = {{}, {{1, 0, 1}}, {{1, 0, 1}, {1, 2, 1}}};
  for (const auto& pontos : casos) {
    PosicaoNaEstrada estrada;
    estrada.definir(pontos);
    EXPECT_FALSE(estrada.tem_estrada()) << pontos.size() << " points";
    EXPECT_EQ(estrada.seguir({5, 0, 5}), 0);
  }
}

}  // namespace
}  // namespace busao::testing
