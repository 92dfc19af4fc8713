#include <gtest/gtest.h>
#include <cstdio>
#include "tests/support/driving_rig.hpp"
using namespace motor;
TEST(Dbg, Settle) {
  motor::testing::DrivingRig rig;
  rig.ground(0, 6000);
  const auto& s = busao::specs::buses()[0];
  auto b = rig.bus(s, s.gross_mass_kg);
  for (int i = 0; i < 10; ++i) {
    rig.run(0.2);
    std::printf("t %.2f y %.3f in_world %d grounded %d comp %.3f force %.0f v %.3f\n", rig.time(), b.object->node().position().y,
      b.body->in_physics_world(), b.wheels[0]->is_grounded(), b.wheels[0]->suspension_compression(), b.wheels[0]->suspension_force(), b.drive->speed_kmh());
  }
  rig.pedal(1);
  for (int i = 0; i < 10; ++i) {
    rig.run(1);
    std::printf("t %.2f v %.2f rpm %.0f gear %d torque %.0f wheelrpm %.1f\n", rig.time(), b.drive->speed_kmh(), b.drive->engine_rpm(), b.drive->gear(), b.drive->axle_torque_nm(), b.wheels[2]->rpm());
  }
}
