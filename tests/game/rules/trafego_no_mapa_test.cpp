// Traffic on a real map: mapa_0 run by the executable, the bus driven to the Erechim stop
// and stood there with its door open. The traffic cars keep to their lanes of the map's
// road, the oncoming ones drive past, and the one that starts behind the bus comes up and
// waits behind it at the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_busao.hpp"
#include "tests/support/scene_file_objects.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

using Json = nlohmann::json;

struct Xz {
  double x = 0, z = 0;
};
double distance(Xz a, Xz b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Distance on the ground from `p` to the polyline `line`.
double off_line(Xz p, const std::vector<Xz>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Xz a = line[i], b = line[i + 1];
    const double abx = b.x - a.x, abz = b.z - a.z, len2 = abx * abx + abz * abz;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * abx + (p.z - a.z) * abz) / len2, 0.0, 1.0) : 0;
    best = std::min(best, distance(p, {a.x + abx * t, a.z + abz * t}));
  }
  return best;
}

TEST(TrafficOnAMap, CarsKeepTheirLanesPassTheBusAndWaitBehindItAtTheStop) {
  std::ifstream in(std::string(BUSAO_SOURCE_ASSETS) + "/scenes/mapa_0.json");
  const Json scene = Json::parse(in);
  const Json* start = find_object(scene["objects"], "largada");
  const Json* road = find_object(scene["objects"], "rota_principal");
  ASSERT_TRUE(start && road);
  std::vector<Xz> centre;
  for (const Json& p : road->at("components")[0]["pontos"]) centre.push_back({p[0].get<double>(), p[2].get<double>()});

  TempAssets dir;
  std::string sample;
  for (int k = 0; k < 4; ++k) sample += R"({"object": "CarroDeTrafego)" + std::to_string(k) + R"(", "value": "position"}, )";
  dir.write("parada.script", R"({"at": 0, "sample": [)" + sample + R"({"object": "Onibus", "value": "position"}], "every": 0.5}
{"at": 0.5, "axis": "Vertical", "value": 1}
{"at": 8.2, "axis": "Vertical", "value": -0.5}
{"at": 13.5, "key_tap": "7"}
)");
  const auto trace = dir.root() / "t.jsonl";
  const BusaoRun r = run_busao("--headless --scene mapa_0 --seconds 21 --dt 0.0333333 --data-dir " +
                               (dir.root() / "dados").string() + " --script " + (dir.root() / "parada.script").string() +
                               " --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.output;

  std::map<std::string, std::vector<Xz>> path;
  std::vector<bool> far_car_switched;  // the car that starts 950 m ahead, beyond the 800 m reach
  for (const Json& l : read_trace(trace)) {
    if (l["type"] == "sample") path[l["object"].get<std::string>()].push_back({l["data"][0].get<double>(), l["data"][2].get<double>()});
    if (l["type"] == "active" && l["object"] == "CarroDeTrafego3") far_car_switched.push_back(l["active"].get<bool>());
  }
  EXPECT_EQ(far_car_switched, std::vector<bool>{false}) << "the far car is switched off from the start and stays off";
  for (const char* seen : {"Onibus", "CarroDeTrafego0", "CarroDeTrafego1", "CarroDeTrafego2"})
    ASSERT_GE(path[seen].size(), 40u) << seen;
  // The floating origin moved the world on the first frame so that the bus stood at the origin.
  const Xz shift{start->at("position")[0].get<double>() - path["Onibus"].front().x,
                 start->at("position")[2].get<double>() - path["Onibus"].front().z};
  for (Xz& p : centre) p = {p.x - shift.x, p.z - shift.z};

  for (int k = 0; k < 3; ++k) {
    const std::string car = "CarroDeTrafego" + std::to_string(k);
    SCOPED_TRACE(car);
    const std::vector<Xz>& p = path[car];
    double worst = 0;
    for (const Xz& at : p) worst = std::max(worst, std::abs(off_line(at, centre) - 1.75));
    EXPECT_LT(worst, 0.8) << "its lane's middle lies 1.75 m from the centre line";
  }
  // Car 2 comes the other way and passes the bus on its way in.
  EXPECT_GT(distance(path["CarroDeTrafego2"].front(), path["CarroDeTrafego2"].back()), 150);
  // Car 0 started 150 m behind the bus in its lane and now stands behind it at the stop:
  // the bus's half length (6.2 m), its own (2.05 m) and 4 m of clear road between.
  const Xz bus = path["Onibus"].back();
  const std::vector<Xz>& behind = path["CarroDeTrafego0"];
  EXPECT_NEAR(distance(behind.back(), bus), 6.2 + 2.05 + 4, 1.5);
  EXPECT_LT(distance(behind[behind.size() - 3], behind.back()), 0.2) << "standing, not creeping";
}

}  // namespace
}  // namespace busao::testing
