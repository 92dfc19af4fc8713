// A city bus driven on the physics wheels through the named axes and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/physics/box_collider.hpp"
#include "tests/support/driving_rig.hpp"

namespace motor {
namespace {

using testing::BuiltBus;
using testing::DrivingRig;

const busao::fleet::Bus& city_bus() { return busao::fleet::buses()[0]; }

struct CityBus {
  explicit CityBus(float slope_degrees = 0, bool parked = false) {
    rig.ground(slope_degrees);
    b = rig.bus(city_bus(), city_bus().gross_mass_kg);
    b.drive->set_parking_brake(parked);
    rig.run(2);
  }
  void tap(Key key) { rig.tap(key); }
  float travelled_z() const { return b.object->node().position().z; }
  DrivingRig rig;
  BuiltBus b;
};

TEST(BusDrive, ShiftsUpUnderThrottleAndDownToFirstWhenBrakingToAStop) {
  CityBus bus;
  bus.rig.pedal(1);
  int highest = 1;
  bus.rig.run_until([&] {
    highest = std::max(highest, bus.b.drive->gear());
    return bus.b.drive->speed_kmh() >= 60;
  }, 60);
  EXPECT_GE(highest, 4);
  EXPECT_EQ(bus.b.drive->gear_text(), std::to_string(bus.b.drive->gear()));
  bus.rig.pedal(-1);
  ASSERT_TRUE(bus.rig.run_until([&] { return bus.b.drive->speed_kmh() < 0.5f; }, 20));
  bus.rig.pedal(0);
  bus.rig.run(0.1);
  EXPECT_EQ(bus.b.drive->gear(), 1);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Drive);
}

// A map may lay its ground as one long box. The wheels must find its top everywhere, not
// only near its centre: 1.5 km from it they used to lose the ground and the bus bounced
// and wandered off its line.
TEST(BusDrive, OnALongGroundSlabEveryWheelKeepsTheGroundAndTheBusRunsStraight) {
  DrivingRig rig;
  SceneObject& slab = rig.world.create_object("chao");
  slab.node().set_position({0, -10, 1500});
  auto& box = slab.add_component<BoxCollider>();
  box.size = {40, 20, 4000};
  box.refresh();
  BuiltBus b = rig.bus(city_bus(), city_bus().gross_mass_kg);
  rig.run(2);
  const float ride = b.object->node().position().y;
  rig.pedal(1);
  int airborne = 0;
  for (int frame = 0; frame < 1000; ++frame) {  // 20 s
    rig.run(0.02);
    for (const Wheel* w : b.wheels) airborne += !w->is_grounded();
  }
  const Vec3 at = b.object->node().position();
  EXPECT_EQ(airborne, 0);
  EXPECT_GT(at.z, 100);
  EXPECT_NEAR(at.x, 0, 0.5f);
  EXPECT_NEAR(at.y, ride, 0.05f);
}

TEST(BusDrive, ParkingBrakeHoldsTheLadenBusOnASlopeAndItRollsWithout) {
  struct Case {
    bool parking_brake;
    bool holds;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.parking_brake);
    CityBus bus(8, c.parking_brake);  // about 14 %, the bus facing uphill
    const Vec3 start = bus.b.object->node().position();
    bus.rig.run(20);
    const float moved = glm::length(bus.b.object->node().position() - start);
    if (c.holds)
      EXPECT_LT(moved, 0.02f);
    else
      EXPECT_GT(moved, 1.0f);
  }
}

// Every bus-game player holds the brake at a stop: that must never back the bus away.
TEST(BusDrive, BrakeHeldAtAStandstillNeverMovesTheBusAndOnlyTheSelectorSelectsReverse) {
  CityBus bus;
  const Vec3 start = bus.b.object->node().position();
  bus.rig.pedal(-1);
  bus.rig.run(10);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Drive);
  EXPECT_LT(glm::length(bus.b.object->node().position() - start), 0.02f);
  // Let go and press again: without auto-reverse that is only the brake again.
  bus.rig.pedal(0);
  bus.rig.run(0.2);
  bus.rig.pedal(-1);
  bus.rig.run(3);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Drive);
  EXPECT_LT(glm::length(bus.b.object->node().position() - start), 0.02f);

  // R selects reverse; the accelerator then backs the bus up, up to the reverse limit,
  // and the brake stops it.
  bus.tap(Key::R);
  EXPECT_EQ(bus.b.drive->gear_text(), "R");
  bus.rig.pedal(1);
  bus.rig.run(12);
  EXPECT_LT(bus.b.drive->speed_kmh(), -2);
  EXPECT_LT(bus.travelled_z(), -0.5f);
  EXPECT_GT(bus.b.drive->speed_kmh(), -city_bus().limiter.reverse_speed_kmh - 1.5f);
  bus.rig.pedal(-1);
  ASSERT_TRUE(bus.rig.run_until([&] { return bus.b.drive->speed_kmh() > -0.5f; }, 10));
  bus.rig.run(5);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Reverse);
  EXPECT_NEAR(bus.b.drive->speed_kmh(), 0, 0.5f);
}

TEST(BusDrive, WithAutoReverseTheBrakeLetGoAndPressedAgainAtAStandstillSelectsReverse) {
  CityBus bus;
  bus.b.drive->controls.auto_reverse = true;
  bus.rig.pedal(-1);
  bus.rig.run(5);  // held: it holds
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Drive);
  bus.rig.pedal(0);
  bus.rig.run(0.2);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Drive);
  bus.rig.pedal(-1);
  bus.rig.run(0.1);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Reverse);
  // In reverse the pedals swap: the same pedal backs the bus up, the other one brakes.
  bus.rig.run(3);
  EXPECT_LT(bus.b.drive->speed_kmh(), -2);
  bus.rig.pedal(1);
  ASSERT_TRUE(bus.rig.run_until([&] { return bus.b.drive->speed_kmh() > -0.5f; }, 10));
  bus.rig.run(3);  // held at a standstill: still reverse, standing
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Reverse);
  EXPECT_NEAR(bus.b.drive->speed_kmh(), 0, 0.5f);
  bus.rig.pedal(0);
  bus.rig.run(0.2);
  bus.rig.pedal(1);
  bus.rig.run(3);
  EXPECT_EQ(bus.b.drive->selector(), GearSelector::Drive);
  EXPECT_GT(bus.b.drive->speed_kmh(), 2);
}

// Keys ramp the pedal; an analogue value (a trigger, the touch pedal) is used at once.
TEST(BusDrive, APedalKeyTappedGivesALightTouchAndHeldGivesFullPedal) {
  struct Case {
    Key key;
    bool brake;
  };
  for (const Case c : {Case{Key::W, false}, {Key::S, true}, {Key::UpArrow, false}, {Key::DownArrow, true}}) {
    SCOPED_TRACE(key_name(c.key));
    CityBus bus(0, true);  // on the parking brake, so the throttle does not move it
    auto asked = [&] { return c.brake ? bus.b.drive->brake() : bus.b.drive->throttle(); };
    bus.rig.keys.press(c.key);
    float peak = 0;
    bus.rig.run_until([&] { peak = std::max(peak, asked()); return false; }, 0.1);
    bus.rig.keys.release(c.key);
    bus.rig.run_until([&] { peak = std::max(peak, asked()); return false; }, 0.1);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 0.4f);
    bus.rig.run(1);
    EXPECT_EQ(asked(), 0.0f);  // ramped back to nothing
    bus.rig.keys.press(c.key);
    bus.rig.run(0.3);
    EXPECT_LT(asked(), 0.8f);
    bus.rig.run(0.3);
    EXPECT_EQ(asked(), 1.0f);
    bus.rig.keys.release(c.key);
    bus.rig.run(1);
  }
  CityBus bus(0, true);
  bus.rig.pedal(0.3f);
  bus.rig.run(0.02);
  EXPECT_FLOAT_EQ(bus.b.drive->throttle(), 0.3f);
}

// A passenger door's controller on the bus, as a template gives it.
Animator& add_door(BuiltBus& b, World& world) {
  SceneObject& door = world.create_object("porta", b.object);
  auto& animator = door.add_component<Animator>();
  animator.parameters = {{"AbrirPortaM", false}};
  b.drive->doors.push_back(&animator);
  return animator;
}

TEST(BusDrive, AnOpenDoorCutsTheAcceleratorAndHoldsTheLadenBusOnASlope) {
  struct Case {
    bool door_brake;
    bool holds;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.door_brake);
    CityBus bus(8);  // about 14 %, facing uphill, no parking brake
    Animator& door = add_door(bus.b, bus.rig.world);
    bus.b.drive->door_brake.enabled = c.door_brake;
    bus.rig.pedal(-1);  // standing on the brake, then the door opens and the foot comes off
    bus.rig.run(1);
    door.set_bool("AbrirPortaM", true);
    bus.rig.pedal(0);
    bus.rig.run(0.5);
    const Vec3 start = bus.b.object->node().position();
    bus.rig.run(20);
    const float moved = glm::length(bus.b.object->node().position() - start);
    EXPECT_EQ(bus.b.drive->door_brake_on(), c.door_brake);
    if (c.holds) {
      EXPECT_LT(moved, 0.02f);
      bus.rig.pedal(1);  // the accelerator does nothing with the door open
      bus.rig.run(5);
      EXPECT_EQ(bus.b.drive->throttle(), 0.0f);
      EXPECT_LT(glm::length(bus.b.object->node().position() - start), 0.02f);
      door.set_bool("AbrirPortaM", false);  // closed: it pulls away up the slope
      bus.rig.run(8);
      EXPECT_FALSE(bus.b.drive->door_brake_on());
      EXPECT_GT(bus.b.drive->speed_kmh(), 2);
    } else {
      EXPECT_GT(moved, 1.0f);
    }
  }
}

/// The sounds started in the world, by clip.
class SoundNotes : public WorldObserver {
 public:
  explicit SoundNotes(World& world) : world_(world) { world.add_observer(this); }
  ~SoundNotes() override { world_.remove_observer(this); }
  void note(std::string_view kind, const SceneObject*, std::string_view value) override {
    if (kind == "sound") played.emplace_back(value);
  }
  int count(const std::string& clip) const { return static_cast<int>(std::count(played.begin(), played.end(), clip)); }
  std::vector<std::string> played;

 private:
  World& world_;
};

/// The driving's sound players on the bus, each with a short clip named as the game's.
struct BusSounds {
  BusSounds(BuiltBus& b, World& world) {
    auto player = [&](const char* name) {
      auto& p = world.create_object(name, b.object).add_component<AudioPlayer>();
      auto clip = std::make_shared<AudioClip>();
      clip->sample_rate = 100;
      clip->samples.assign(50, 1000);
      p.clip = {clip, std::string("sounds/") + name + ".wav"};
      return &p;
    };
    b.drive->brake_release_sound = player("brake_hiss");
    b.drive->tyre_sound = player("tyre_roll");
    b.drive->squeal_sound = player("tyre_squeal");
    b.drive->wind_sound = player("wind");
    b.drive->impact_sound = player("impact");
  }
};

TEST(BusDrive, TheBrakesAirIsLetOutWhenThePedalComesUpAndTheWindAndTyresFollowTheSpeed) {
  CityBus bus;
  BusSounds sounds(bus.b, bus.rig.world);
  SoundNotes notes(bus.rig.world);
  bus.rig.pedal(1);
  ASSERT_TRUE(bus.rig.run_until([&] { return bus.b.drive->speed_kmh() > 55; }, 60));
  EXPECT_EQ(notes.count("sounds/tyre_roll.wav"), 1);  // each loop starts once
  EXPECT_EQ(notes.count("sounds/wind.wav"), 1);
  EXPECT_GT(bus.b.drive->wind_sound->volume, 0.05f);
  EXPECT_GT(bus.b.drive->tyre_sound->volume, bus.b.drive->wind_sound->volume);
  bus.rig.pedal(-1);
  ASSERT_TRUE(bus.rig.run_until([&] { return bus.b.drive->speed_kmh() < 0.5f; }, 20));
  bus.rig.run(2);
  EXPECT_EQ(notes.count("sounds/brake_hiss.wav"), 0);  // held: no air let out yet
  EXPECT_FALSE(bus.b.drive->wind_sound->is_playing());
  EXPECT_FALSE(bus.b.drive->tyre_sound->is_playing());
  EXPECT_EQ(notes.count("sounds/tyre_roll.wav"), 1) << "coming to a stop does not start the loop again";
  bus.rig.pedal(0);
  bus.rig.run(0.5);
  EXPECT_EQ(notes.count("sounds/brake_hiss.wav"), 1);
  // A keyboard stop: the hiss comes as the ramped pedal comes all the way up.
  bus.rig.keys.press(Key::S);
  bus.rig.run(2);
  bus.rig.keys.release(Key::S);
  bus.rig.run(1);
  EXPECT_EQ(notes.count("sounds/brake_hiss.wav"), 2);
  // A tap leaves too little air to hear.
  bus.tap(Key::S);
  bus.rig.run(1);
  EXPECT_EQ(notes.count("sounds/brake_hiss.wav"), 2);
  // Hard braking gives no knock.
  EXPECT_EQ(notes.count("sounds/impact.wav"), 0);
  EXPECT_EQ(bus.b.drive->impact_count(), 0);
}

// The traffic car's mass in a box, standing in the bus's way.
TEST(BusDrive, AKnockSoundsOnACollisionLouderTheHarderItIs) {
  float volumes[2] = {};
  const float speeds[2] = {15, 39};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(speeds[i]);
    CityBus bus;
    BusSounds sounds(bus.b, bus.rig.world);
    SoundNotes notes(bus.rig.world);
    SceneObject& car = bus.rig.world.create_object("carro");
    car.node().set_position({0, 0.8f, 20});
    auto& shell = car.add_component<BoxCollider>();
    shell.size = {1.8f, 1.4f, 4.2f};
    shell.refresh();
    car.add_component<RigidBody>().set_mass(1200);
    bus.rig.run(0.5);
    // Set going at once with the drive off, so that is not a knock itself.
    bus.b.drive->set_enabled(false);
    bus.b.body->set_velocity({0, 0, speeds[i] / 3.6f});
    bus.b.drive->set_enabled(true);
    bus.rig.pedal(0.3f);
    ASSERT_TRUE(bus.rig.run_until([&] { return bus.b.drive->impact_count() > 0; }, 5));
    EXPECT_EQ(notes.count("sounds/impact.wav"), 1);
    EXPECT_GT(bus.b.drive->last_impact_kmh(), 0.3f);
    EXPECT_LT(bus.b.drive->last_impact_kmh(), speeds[i]);
    volumes[i] = bus.b.drive->impact_sound->volume;
    bus.rig.run(0.3);  // one knock for one hit
    EXPECT_EQ(notes.count("sounds/impact.wav"), 1);
  }
  EXPECT_GT(volumes[1], volumes[0]);
}

TEST(BusDrive, KeysToggleTheParkingBrakeAndMoveTheSelector) {
  CityBus bus;
  bus.tap(Key::Space);
  EXPECT_TRUE(bus.b.drive->parking_brake);
  bus.tap(Key::Space);
  EXPECT_FALSE(bus.b.drive->parking_brake);
  struct Case {
    Key key;
    GearSelector selector;
    const char* text;
  };
  for (const Case c : {Case{Key::N, GearSelector::Neutral, "N"}, {Key::R, GearSelector::Reverse, "R"},
                       {Key::F, GearSelector::Drive, "1"}}) {
    bus.tap(c.key);
    EXPECT_EQ(bus.b.drive->selector(), c.selector);
    EXPECT_EQ(bus.b.drive->gear_text(), c.text);
  }
  // In neutral the throttle revs the engine and the bus stays put.
  bus.tap(Key::N);
  bus.rig.pedal(1);
  bus.rig.run(3);
  EXPECT_NEAR(bus.b.drive->speed_kmh(), 0, 0.2f);
  EXPECT_GT(bus.b.drive->engine_rpm(), 2000);
}

TEST(BusDrive, SteeringReachesFullLockAtRestWithTheInnerWheelTurnedMoreAndNarrowsWithSpeed) {
  CityBus bus;
  bus.rig.steer(1);
  bus.rig.run(0.5);
  const float rate_limited = bus.b.drive->steer_degrees();
  EXPECT_NEAR(rate_limited, city_bus().steering.rate_degrees * 0.5f, 1.5f);
  bus.rig.run(2);
  EXPECT_NEAR(bus.b.drive->steer_degrees(), city_bus().steering.full_lock_degrees, 0.01f);
  Wheel& left = *bus.b.wheels[0];
  Wheel& right = *bus.b.wheels[1];  // inner in a right turn
  EXPECT_GT(right.steer_angle, bus.b.drive->steer_degrees() + 3);
  EXPECT_LT(left.steer_angle, bus.b.drive->steer_degrees() - 3);
  EXPECT_EQ(bus.b.wheels[2]->steer_angle, 0);

  bus.rig.steer(0);
  bus.rig.pedal(1);
  bus.rig.run_until([&] { return bus.b.drive->speed_kmh() >= 60; }, 60);
  bus.rig.steer(1);
  bus.rig.run(1);
  const auto& s = city_bus().steering;
  const float kmh = bus.b.drive->speed_kmh();
  const float linear = s.full_lock_degrees + (s.fast_lock_degrees - s.full_lock_degrees) * kmh / s.fast_speed_kmh;
  // At 60 km/h the city bus's width, not the linear narrowing, sets the lock: a turn
  // that asks for its `max_lateral_g` at this speed.
  const float v = kmh / 3.6f;
  const float by_width = glm::degrees(std::atan(s.max_lateral_g * kGravity * city_bus().wheelbase() / (v * v)));
  ASSERT_LT(by_width, linear);
  EXPECT_NEAR(bus.b.drive->steer_degrees(), by_width, 0.5f);
  // At a crawl the linear narrowing is the tighter of the two again.
  bus.rig.steer(0);
  bus.rig.pedal(-1);
  bus.rig.run_until([&] { return bus.b.drive->speed_kmh() < 0.5f; }, 60);
  bus.b.drive->limiter.governed_speed_kmh = 8;
  bus.rig.pedal(1);
  bus.rig.run_until([&] { return bus.b.drive->speed_kmh() >= 7.5f; }, 30);
  bus.rig.steer(1);
  bus.rig.run(2);
  const float slow = bus.b.drive->speed_kmh();
  EXPECT_NEAR(bus.b.drive->steer_degrees(),
              s.full_lock_degrees + (s.fast_lock_degrees - s.full_lock_degrees) * slow / s.fast_speed_kmh, 1.0f);
}

TEST(BusDrive, SetDriverInputsDrivesWithoutTheAxes) {
  CityBus bus;
  bus.b.drive->controls.read_input = false;
  bus.rig.pedal(-1);  // ignored
  bus.b.drive->set_driver_inputs(1, 0, 0);
  bus.rig.run(5);
  EXPECT_GT(bus.b.drive->speed_kmh(), 10);
  bus.b.drive->set_driver_inputs(0, 1, 0);
  EXPECT_TRUE(bus.rig.run_until([&] { return bus.b.drive->speed_kmh() < 0.5f; }, 10));
}

}  // namespace
}  // namespace motor
