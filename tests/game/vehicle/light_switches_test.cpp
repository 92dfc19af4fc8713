#include <gtest/gtest.h>

#include <string>

#include "game/vehicle/ar.hpp"
#include "game/vehicle/lightluzalta.hpp"
#include "game/vehicle/luzes.hpp"
#include "game/vehicle/radio.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

using motor::Key;

// A vehicle with one switch component and three dark objects A, B and C.
std::string switch_vehicle(const std::string& type, bool android) {
  std::string fields = R"("LuzesNormais": { "ref": "a" })";
  if (type != "LIGHTLUZALTA") fields += R"(, "Luzalta": { "ref": "b" })";
  if (type == "radio") fields += R"(, "Luzcabine": { "ref": "c" })";
  return R"([ { "id": "bus", "name": "Onibus", "components": [ { "type": ")" + type + R"(", "android": )" +
         (android ? "true" : "false") + ", " + fields + R"( } ],
      "children": [ { "id": "a", "name": "A", "active": false }, { "id": "b", "name": "B", "active": false },
                    { "id": "c", "name": "C", "active": false } ] } ])";
}

struct SwitchCase {
  const char* type;
  Key key;
  const char* button;
  const char* object;  // what the key and the button switch
};

const SwitchCase kSwitches[] = {
    {"LIGHTLUZALTA", Key::K, "LigarLuz", "A"}, {"radio", Key::Alpha1, "Ligarluz2", "B"},
    {"radio", Key::Alpha2, "Ligarluz3", "C"},  {"radio", Key::Alpha4, "LigarLuz", "A"},
    {"AR", Key::Alpha4, "Ligarluz2", "B"},     {"AR", Key::Alpha5, "LigarLuz", "A"},
};

class LightSwitches : public VehicleWorld {
 protected:
  motor::Component& switch_component() {
    for (auto& c : object("Onibus").components()) return *c;
    throw std::runtime_error("no component");
  }
  /// Every object of A, B, C but `except` is dark.
  void expect_others_dark(const char* except, const std::string& what) {
    for (const char* o : {"A", "B", "C"})
      if (std::string(o) != except) EXPECT_FALSE(lit(o)) << what << ": " << o;
  }
};

TEST_F(LightSwitches, EachKeyFlipsItsObjectOneFrameLater) {
  for (const auto& c : kSwitches) {
    const std::string what = std::string(c.type) + " key " + motor::key_name(c.key);
    load(switch_vehicle(c.type, false));
    frame();
    tap(c.key);
    EXPECT_FALSE(lit(c.object)) << what;
    frame();
    EXPECT_TRUE(lit(c.object)) << what;
    expect_others_dark(c.object, what);
    tap(c.key);
    frame();
    EXPECT_FALSE(lit(c.object)) << what;
  }
}

TEST_F(LightSwitches, TouchPlayIgnoresTheKeysButNotTheButtons) {
  for (const auto& c : kSwitches) {
    const std::string what = std::string(c.type) + " " + c.button;
    load(switch_vehicle(c.type, true));
    frame();
    for (Key k : {Key::K, Key::Alpha1, Key::Alpha2, Key::Alpha4, Key::Alpha5}) tap(k);
    frame();
    expect_others_dark("", what + ", keys only");
    press_button(switch_component(), c.button);
    frame();
    EXPECT_TRUE(lit(c.object)) << what;
    expect_others_dark(c.object, what);
  }
}

TEST_F(LightSwitches, OutOfTheVehicleOnlyTheFirstObjectFollows) {
  for (const char* type : {"radio", "AR"}) {
    load(switch_vehicle(type, false));
    frame();
    motor::Component& c = switch_component();
    if (auto* r = dynamic_cast<radio*>(&c)) r->EstaNoCarro = false;
    if (auto* a = dynamic_cast<AR*>(&c)) a->EstaNoCarro = false;
    press_button(c, "LigarLuz");
    press_button(c, "Ligarluz2");
    tap(Key::Alpha1);
    frame();
    EXPECT_TRUE(lit("A")) << type;
    EXPECT_FALSE(lit("B")) << type << ": its flag changed but is not copied";
  }
}

TEST_F(LightSwitches, KeyFourFlipsOneObjectOfRadioAndOneOfAR) {
  load(R"([ { "id": "bus", "name": "Onibus", "components": [
      { "type": "radio", "LuzesNormais": { "ref": "r1" }, "Luzalta": { "ref": "r2" }, "Luzcabine": { "ref": "r3" } },
      { "type": "AR", "LuzesNormais": { "ref": "a1" }, "Luzalta": { "ref": "a2" } } ],
    "children": [ { "id": "r1", "name": "Radio1", "active": false }, { "id": "r2", "name": "Radio2", "active": false },
                  { "id": "r3", "name": "Radio3", "active": false }, { "id": "a1", "name": "Ar1", "active": false },
                  { "id": "a2", "name": "Ar2", "active": false } ] } ])");
  frame();
  tap(Key::Alpha4);
  frame();
  EXPECT_TRUE(lit("Radio1")) << "radio: key 4 is LuzesNormais";
  EXPECT_TRUE(lit("Ar2")) << "AR: key 4 is Luzalta";
  for (const char* o : {"Radio2", "Radio3", "Ar1"}) EXPECT_FALSE(lit(o)) << o;
}

TEST_F(LightSwitches, TheKKeyFlipsTheHighBeamOfBothLightComponents) {
  load(R"([ { "id": "bus", "name": "Onibus", "components": [
      { "type": "Luzes", "LuzPiscaEsq": { "ref": "x" }, "LuzPiscaDir": { "ref": "x" }, "LuzFreio": { "ref": "x" },
        "LuzesNormais": { "ref": "farol" }, "Luzalta": { "ref": "alta" }, "Luzcabine": { "ref": "x" } },
      { "type": "LIGHTLUZALTA", "LuzesNormais": { "ref": "alta2" } } ],
    "children": [ { "id": "x", "name": "X", "active": false }, { "id": "farol", "name": "Farol", "active": false },
                  { "id": "alta", "name": "Alta", "active": false },
                  { "id": "alta2", "name": "Alta2", "active": false } ] } ])");
  frame();
  tap(Key::K);
  frame();
  EXPECT_TRUE(lit("Alta")) << "Luzes reads \"k\"";
  EXPECT_TRUE(lit("Alta2")) << "LIGHTLUZALTA reads \"K\": the same key";
  EXPECT_FALSE(lit("Farol"));
}

}  // namespace
}  // namespace busao::testing
