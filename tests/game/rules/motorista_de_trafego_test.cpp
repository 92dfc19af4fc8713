// The traffic driver on a small road of its own: a straight, a right-hand curve of 40 m
// radius and another straight. The car is a traffic car like the game's, on real
// physics wheels; the driver feeds its mover each physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "engine/physics/rigid_body.hpp"
#include "engine/traffic/traffic_car.hpp"
#include "game/rules/gestor_de_trafego.hpp"
#include "game/rules/motorista_de_trafego.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

constexpr const char* kGround =
    R"({ "id": "chao", "name": "Chao", "position": [0, -0.5, 100],
         "components": [ { "type": "BoxCollider", "size": [600, 1, 600] } ] })";

/// The road's centre line every 5 m: 100 m north, a quarter circle of 40 m to the
/// east, then `after` m east.
std::string road_points(double after) {
  std::ostringstream out;
  out << "[";
  const char* sep = "";
  for (int z = 0; z <= 100; z += 5) out << sep << "[0, 0, " << z << "]", sep = ", ";
  for (int k = 1; k <= 12; ++k) {
    const double a = k * std::numbers::pi / 2 / 12;
    out << ", [" << 40 - 40 * std::cos(a) << ", 0, " << 100 + 40 * std::sin(a) << "]";
  }
  for (int x = 45; x <= 40 + after; x += 5) out << ", [" << x << ", 0, 140]";
  out << "]";
  return out.str();
}

/// A traffic car named `name` at (x, z) facing north (or `yaw` degrees from it), driven along the road.
std::string car(const std::string& name, double x, double z, const std::string& driver_fields, double yaw = 0) {
  std::string wheels;
  for (const char* w : {"fe", "fd", "te", "td"}) {
    const bool front = w[0] == 'f', left = w[1] == 'e';
    const std::string id = name + "_" + w;
    wheels += std::string(R"(, { "id": ")") + id + R"(", "name": ")" + id + R"(", "position": [)" +
              (left ? "-0.75" : "0.75") + ", 0.1, " + (front ? "1.25" : "-1.25") +
              R"(], "components": [ { "type": "Wheel", "radius": 0.32, "suspension_rest_length": 0.3,
                 "suspension_stiffness": 35000, "suspension_damping": 3500 } ] })";
  }
  return R"({ "id": ")" + name + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0.5, " +
         std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(yaw) + R"(, 0],
      "components": [ { "type": "RigidBody", "mass": 1150 },
        { "type": "BoxCollider", "size": [1.7, 1.1, 4.1], "center": [0, 0.65, 0] },
        { "type": "TrafficCar", "drive": "Front",
          "front_wheels": [ { "ref": ")" + name + R"(_fe" }, { "ref": ")" + name + R"(_fd" } ],
          "rear_wheels": [ { "ref": ")" + name + R"(_te" }, { "ref": ")" + name + R"(_td" } ] },
        { "type": "MotoristaDeTrafego", "estrada": { "ref": "estrada", "component": "PontosDaEstrada" })" +
         driver_fields + R"( } ],
      "children": [ { "id": ")" + name + R"(_vazio", "name": "Vazio" })" + wheels + " ] }";
}

/// A standing box the size of a bus at (x, z), optionally tagged.
std::string standing_bus(double x, double z, const char* tag) {
  return R"({ "id": "parado", "name": "Parado", "tag": ")" + std::string(tag) + R"(", "position": [)" +
         std::to_string(x) + ", 1.5, " + std::to_string(z) + R"(],
      "components": [ { "type": "RigidBody", "mass": 12000 }, { "type": "BoxCollider", "size": [2.5, 3, 12.2] } ] })";
}

std::string road(double after = 110) {
  return R"({ "id": "estrada", "name": "Estrada", "components": [ { "type": "PontosDaEstrada", "pontos": )" +
         road_points(after) + " } ] }";
}

/// A straight road north from z = 0 to `length`, a point every 10 m, on ground of its own
/// (in 200 m tiles: the wheels' line tests lose their footing on one long box).
std::string straight_road(int length) {
  std::string points, ground;
  for (int z = 0; z <= length; z += 10) points += (z ? ", [0, 0, " : "[0, 0, ") + std::to_string(z) + "]";
  for (int z = 0; z <= length; z += 200)
    ground += R"({ "id": "chao)" + std::to_string(z) + R"(", "name": "Chao", "position": [0, -0.5, )" +
              std::to_string(z) + R"(], "components": [ { "type": "BoxCollider", "size": [60, 1, 200] } ] }, )";
  return ground + R"({ "id": "estrada", "name": "Estrada", "components": [ { "type": "PontosDaEstrada", "pontos": [ )" +
         points + " ] } ] }";
}

/// A standing body the size of a car, listed to the drivers that name it.
std::string standing_car(const std::string& id, double x, double z) {
  return R"({ "id": ")" + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(x) + ", 0.6, " +
         std::to_string(z) + R"(], "components": [ { "type": "BoxCollider", "size": [1.7, 1.2, 4.1] } ] })";
}

class TrafficDriver : public VehicleWorld {
 protected:
  MotoristaDeTrafego& driver(const std::string& name) { return component<MotoristaDeTrafego>(name); }
  motor::TrafficCar& mover(const std::string& name) { return component<motor::TrafficCar>(name); }
  float nose_z(const std::string& name) { return object(name).node().position().z + 2.05f; }
};

TEST_F(TrafficDriver, KeepsItsLaneThroughTheCurveAndStopsAtTheRoadsEnd) {
  load("[ " + std::string(kGround) + ", " + road() + ", " + car("Carro", 1.75, 5, "") + " ]");
  float worst = 0, fastest = 0;
  for (int i = 0; i < 60 * 40; ++i) {
    frame();
    if (i > 60) worst = std::max(worst, std::abs(driver("Carro").fora_da_faixa()));  // after settling on its wheels
    fastest = std::max(fastest, mover("Carro").speed_kmh());
  }
  const float length = 100 + 40 * std::numbers::pi_v<float> / 2 + 110;
  EXPECT_LT(worst, 0.75f) << "the car never leaves its lane, curve included";
  EXPECT_GT(fastest, 40.0f) << "it gets up to speed on the straights";
  EXPECT_LT(fastest, 53.0f) << "and does not run past its cruising speed";
  EXPECT_NEAR(mover("Carro").speed_kmh(), 0.0f, 0.5f) << "at the end of its road it stands";
  EXPECT_GT(driver("Carro").percorrido(), length - 15);
  EXPECT_LT(driver("Carro").percorrido(), length - 5 + 0.5f) << "short of the end by its margin";
  const motor::Vec3 p = object("Carro").node().position();
  EXPECT_NEAR(p.z, 140 - 1.75f, 0.75f) << "in the right-hand lane of the east-bound straight";
}

TEST_F(TrafficDriver, TheSameRunTwiceEndsInTheSamePlace) {
  motor::Vec3 ends[2];
  for (motor::Vec3& end : ends) {
    load("[ " + std::string(kGround) + ", " + road() + ", " + car("Carro", 1.75, 5, "") + " ]");
    frames(60 * 12);
    end = object("Carro").node().position();
  }
  EXPECT_EQ(ends[0], ends[1]);
}

struct BodyCase {
  const char* what;
  double x;           // where the standing body is across the road
  const char* tag;    // "Player": found as the bus; else listed in `obstaculos`
  bool listed;
  bool stops;
};

TEST_F(TrafficDriver, StopsBehindWhatStandsInItsLaneAndPassesWhatDoesNot) {
  const BodyCase cases[] = {
      {"the bus at a stop, found by its tag", 1.75, "Player", false, true},
      {"a body listed to the driver", 1.75, "Untagged", true, true},
      {"the bus half on the shoulder, still in the lane", 3.2, "Player", false, true},
      {"the bus in the other lane", -1.75, "Player", false, false},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Distance keeping alone: this car never pulls out to pass.
    const std::string fields = std::string(R"(, "ultrapassa": false)") + (c.listed ? R"(, "obstaculos": [ { "ref": "parado" } ])" : "");
    load("[ " + std::string(kGround) + ", " + road() + ", " + standing_bus(c.x, 80, c.tag) + ", " +
         car("Carro", 1.75, 5, fields) + " ]");
    float closest = 1e9f;
    for (int i = 0; i < 60 * 14; ++i) {
      frame();
      closest = std::min(closest, (80 - 6.1f) - nose_z("Carro"));
    }
    if (c.stops) {
      EXPECT_NEAR(mover("Carro").speed_kmh(), 0.0f, 0.5f) << "it waits behind";
      EXPECT_GT(closest, 4.0f - 1.0f) << "it keeps its distance, never closer";
      EXPECT_LT(closest, 4.0f + 1.5f) << "and closes up to it";
      EXPECT_NEAR(object("Parado").node().position().z, 80, 0.01f) << "and never touches it";
    } else {
      EXPECT_GT(object("Carro").node().position().z, 90) << "it drives on past";
    }
  }
}

TEST_F(TrafficDriver, DrivesOnWhenTheBusPullsAway) {
  load("[ " + std::string(kGround) + ", " + road() + ", " + standing_bus(1.75, 60, "Player") + ", " +
       car("Carro", 1.75, 5, R"(, "ultrapassa": false)") + " ]");
  frames(60 * 10);
  ASSERT_NEAR(mover("Carro").speed_kmh(), 0.0f, 0.5f);
  const float waited_at = object("Carro").node().position().z;
  object("Parado").node().set_position({30, 1.5, 60});  // gone off the road
  frames(60 * 5);
  EXPECT_GT(object("Carro").node().position().z, waited_at + 20);
  EXPECT_GT(mover("Carro").speed_kmh(), 20.0f);
}

TEST_F(TrafficDriver, AFasterCarSettlesBehindASlowerOne) {
  load("[ " + std::string(kGround) + ", " + road(400) + ", " + car("Lento", 1.75, 40, R"(, "velocidade_kmh": 25)") + ", " +
       car("Rapido", 1.75, 5, R"(, "velocidade_kmh": 60, "ultrapassa": false)") + " ]");
  float closest = 1e9f;
  for (int i = 0; i < 60 * 30; ++i) {
    frame();
    if (i > 60) closest = std::min(closest, driver("Rapido").folga());
  }
  EXPECT_GT(closest, 3.0f) << "never closer than its distance";
  EXPECT_NEAR(mover("Rapido").speed_kmh(), mover("Lento").speed_kmh(), 3.0f) << "at the slower car's pace";
  EXPECT_LT(driver("Rapido").folga(), 25.0f) << "following, not dropped far behind";
}

struct OvertakeCase {
  const char* what;
  std::string others;  // further objects of the scene
  const char* fields;  // the passing car's further driver fields
  bool passes;
};

// A car stuck behind the bus standing at a stop in its lane passes it in the other lane
// when it can see that lane clear far enough, and goes back into its own lane; traffic
// in the other lane holds it back until it has gone by.
TEST_F(TrafficDriver, OvertakesTheBusAtAStopWhenTheOtherLaneIsClear) {
  const OvertakeCase cases[] = {
      {"the other lane clear", "", "", true},
      {"a car coming the other way passes first", ", " + car("Vindo", -1.75, 330, R"(, "contramao": true)", 180), "", true},
      {"a car standing in the other lane ahead", ", " + standing_car("Quebrado", -1.75, 130),
       R"(, "obstaculos": [ { "ref": "Quebrado" } ])", false},
      {"a driver that never passes", "", R"(, "ultrapassa": false)", false},
  };
  for (const OvertakeCase& c : cases) {
    SCOPED_TRACE(c.what);
    load("[ " + straight_road(800) + ", " + standing_bus(1.75, 100, "Player") + ", " + car("Carro", 1.75, 5, c.fields) +
         c.others + " ]");
    const bool oncoming = c.others.find("Vindo") != std::string::npos;
    float waited = 0, widest = 1e9f, closest_head_on = 1e9f;
    for (int i = 0; i < 60 * 40; ++i) {
      frame();
      const motor::Vec3 p = object("Carro").node().position();
      if (mover("Carro").speed_kmh() < 0.5f && p.z < 100 - 6.1f) waited += static_cast<float>(kFrame);
      widest = std::min(widest, p.x);
      // Out in the other lane, nothing may come at it close ahead there.
      if (oncoming && p.x < 0.5f) {
        const float ahead = object("Vindo").node().position().z - p.z;
        if (ahead > 0) closest_head_on = std::min(closest_head_on, ahead);
      }
    }
    const motor::Vec3 end = object("Carro").node().position();
    EXPECT_NEAR(object("Parado").node().position().z, 100, 0.01f) << "the bus is never touched";
    EXPECT_GT(waited, 2.0f) << "it stands behind the bus a few seconds first";
    if (c.passes) {
      EXPECT_EQ(driver("Carro").ultrapassagens(), 1);
      EXPECT_LT(widest, -1.0f) << "out in the other lane";
      EXPECT_GT(end.z, 200) << "past the bus and on its way";
      EXPECT_NEAR(end.x, 1.75f, 0.5f) << "back in its own lane";
      EXPECT_FALSE(driver("Carro").ultrapassando());
    } else {
      EXPECT_EQ(driver("Carro").ultrapassagens(), 0);
      EXPECT_GT(widest, 1.0f) << "it never leaves its lane";
      EXPECT_LT(end.z, 100 - 6.1f) << "still behind the bus";
    }
    if (oncoming) {
      EXPECT_GT(closest_head_on, 20.0f) << "it does not pull out into oncoming traffic";
    }
  }
}

// Behind a car much slower than its cruise it pulls out and passes; behind one at a
// fair pace it follows.
TEST_F(TrafficDriver, PassesACrawlingCarButFollowsOneAtAFairPace) {
  const struct {
    const char* kmh;
    bool passes;
  } cases[] = {{"12", true}, {"40", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kmh);
    load("[ " + straight_road(800) + ", " + car("Lento", 1.75, 60, std::string(R"(, "ultrapassa": false, "velocidade_kmh": )") + c.kmh) +
         ", " + car("Rapido", 1.75, 5, R"(, "velocidade_kmh": 60)") + " ]");
    frames(60 * 35);
    const float lead = object("Rapido").node().position().z - object("Lento").node().position().z;
    EXPECT_EQ(driver("Rapido").ultrapassagens(), c.passes ? 1 : 0);
    if (c.passes) {
      EXPECT_GT(lead, 20.0f) << "ahead of the slow car";
    } else {
      EXPECT_LT(lead, 0.0f) << "still behind it";
    }
    EXPECT_NEAR(object("Rapido").node().position().x, 1.75f, 0.5f) << "in its own lane";
  }
}

// Two runs of a pass end with the car in the same place.
TEST_F(TrafficDriver, APassIsRepeatedExactly) {
  motor::Vec3 ends[2];
  for (motor::Vec3& end : ends) {
    load("[ " + straight_road(800) + ", " + standing_bus(1.75, 100, "Player") + ", " + car("Carro", 1.75, 5, "") + " ]");
    frames(60 * 20);
    end = object("Carro").node().position();
  }
  EXPECT_EQ(ends[0], ends[1]);
}

TEST_F(TrafficDriver, WithNoRoadTheCarIsLeftAlone) {
  load("[ " + std::string(kGround) + ", " + road() + ", " + car("Carro", 1.75, 5, "") + " ]");
  driver("Carro").estrada = nullptr;  // before its first step
  frames(120);
  EXPECT_NEAR(mover("Carro").speed_kmh(), 0.0f, 0.2f);
}

struct BringBackCase {
  const char* what;
  double bus_z;          // the bus stands in its lane here, heading north
  double car_z;          // the car starts here, in its lane
  std::string others;    // further cars of the traffic group
  std::string scene;     // further objects of the scene
  bool brought;
  double near_z;         // where it is put, give or take a few metres
};

// The traffic manager on a 2 km straight road: a car left far behind the bus (and
// switched off by the distance culling) is put back on the road near the bus, out
// of its sight, never onto another car; a car in view or not far enough behind is
// left where it is.
TEST_F(TrafficDriver, AFarCarIsBroughtBackOnTheRoadNearTheBus) {
  const BringBackCase cases[] = {
      {"a culled car far behind", 900, 20, "", "", true, 1300},
      {"the first places ahead taken by another car", 900, 20,
       ", " + car("Outro", -1.75, 1300, R"(, "velocidade_kmh": 0, "contramao": true)", 180), "", true, 1200},
      {"the road's end close ahead of the bus", 1800, 20, "", "", true, 1400},
      {"a car the shown camera sees", 900, 20, "",
       R"(, { "id": "cam", "name": "Camera", "position": [0, 3, 900], "rotation": [0, 180, 0],
             "components": [ { "type": "Camera", "is_main": true } ] })",
       false, 20},
      {"a car not far enough behind", 900, 400, "", "", false, 400},
  };
  for (const BringBackCase& c : cases) {
    SCOPED_TRACE(c.what);
    load("[ " + straight_road(2000) + ", " + standing_bus(1.75, c.bus_z, "Player") + c.scene +
         R"(, { "id": "trafego", "name": "Trafego",
           "components": [ { "type": "GestorDeTrafego" },
                           { "type": "Otimizacao", "_OBJETOS": [ { "ref": "Carro" } ], "DistanciaMaxima": 800 } ],
           "children": [ )" + car("Carro", 1.75, c.car_z, "") + c.others + " ] } ]");
    const GestorDeTrafego& gestor = component<GestorDeTrafego>("Trafego");
    for (int i = 0; i < 120 && gestor.trazidos() == 0; ++i) frame();
    const motor::Vec3 p = object("Carro").node().position();  // as it was put, or after 2 s
    EXPECT_EQ(gestor.trazidos(), c.brought ? 1 : 0);
    EXPECT_NEAR(p.z, c.near_z, c.brought ? 3.0f : 30.0f) << "put where it belongs, or left to drive on";
    if (!c.brought) continue;
    EXPECT_TRUE(object("Carro").active_in_hierarchy()) << "near the bus the culling switches it on";
    EXPECT_NEAR(p.x, 1.75f, 0.3f) << "in its lane";
    for (const char* other : {"Parado", "Outro"}) {
      if (std::string(other) == "Outro" && c.others.empty()) continue;
      EXPECT_GT(std::abs(object(other).node().position().z - p.z), 69.0f) << "clear of " << other;
    }
    frames(60 * 3);
    const motor::Vec3 later = object("Carro").node().position();
    EXPECT_NEAR(later.y, 0.5f, 0.35f) << "on its wheels on the ground";
    EXPECT_NEAR(mover("Carro").speed_kmh(), 50.0f, 8.0f) << "at its cruising speed";
    EXPECT_NEAR(later.x, 1.75f, 0.5f);
    EXPECT_GT(later.z, p.z + 30) << "driving on north";
  }
}

}  // namespace
}  // namespace busao::testing
