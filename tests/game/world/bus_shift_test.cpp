// A real bus driving across a shift of the world's origin: the speed, the wheels'
// contact and suspension and the wheels' drawn places carry on as if nothing happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "game/world/floating_origin.hpp"

namespace busao::testing {
namespace {

// The bus's state after one frame; the three vectors share an index, which follows the order of
// the collected wheels.
struct Sample {
  motor::Vec3 position, velocity;
  std::vector<bool> grounded;
  std::vector<float> compression;
  std::vector<motor::Vec3> wheel_offset;  // drawn wheel place relative to the bus
};

// Records 30 frames of ordinary driving, forces one shift, records 60 more, and then holds each
// frame-to-frame change against the largest seen before the shift.
TEST(BusAcrossAShift, KeepsItsSpeedContactAndSuspension) {
  Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  std::vector<std::string> shifts;
  // Shifts are recognised by their log line; rfind() with position 0 matches only at the start of
  // the text.
  engine.world.log().add_listener([&](const motor::LogLine& l) {
    if (l.text.rfind("Mecheu ", 0) == 0) shifts.push_back(l.text);
  });
  engine.scenes.load_now("test_track");
  motor::SceneObject* bus = engine.world.find_with_tag("Player");
  ASSERT_NE(bus, nullptr);
  for (motor::SceneObject* o : engine.world.objects())
    if (o->name() == "Cameras" && o->parent() == bus) o->set_active(false);
  auto* origin = bus->get_component_in_children<FloatingOrigin>();
  ASSERT_NE(origin, nullptr) << "every bus carries the floating origin";
  auto* body = bus->get_component<motor::RigidBody>();
  std::vector<motor::Wheel*> wheels;
  bus->collect_components_in_children(wheels);
  ASSERT_GE(wheels.size(), 4u);

  origin->threshold = 1e6f;  // none while the bus gets going
  auto frame = [&] { engine.world.run_frame(1.0 / 60.0); };
  for (int i = 0; i < 3; ++i) frame();
  bus->get_component<motor::BusDrive>()->set_parking_brake(false);
  // The throttle stays on to the end of the test, which the final check of rising speed depends
  // on.
  engine.input.set_axis("Vertical", 1);
  for (int i = 0; i < 6 * 60; ++i) frame();
  ASSERT_GT(glm::length(body->velocity()), 4.0f) << "the bus is under way";
  ASSERT_TRUE(shifts.empty());

  auto sample = [&] {
    Sample s{bus->node().position(), body->velocity(), {}, {}, {}};
    for (motor::Wheel* w : wheels) {
      s.grounded.push_back(w->is_grounded());
      s.compression.push_back(w->suspension_compression());
      // Taken in the bus's local space, so moving bus and wheels together leaves it unchanged,
      // while a wheel left behind would show up.
      s.wheel_offset.push_back(bus->node().inverse_transform_point(w->world_position()));
    }
    return s;
  };
  std::vector<Sample> samples;
  for (int i = 0; i < 30; ++i) frame(), samples.push_back(sample());
  // Shift at the end of the next frame, as the bus goes by.
  const motor::Vec3 at = bus->node().position();
  // One unit under the present horizontal distance, so it is already exceeded: at 50 from the
  // origin it becomes 49. After the shift the bus is near zero again, so no second shift should
  // follow.
  origin->threshold = glm::length(motor::Vec3(at.x, 0, at.z)) - 1;
  // Index 30, the sample taken right after the frame that shifts.
  std::size_t shift_index = samples.size();
  for (int i = 0; i < 60; ++i) frame(), samples.push_back(sample());
  ASSERT_EQ(shifts.size(), 1u);
  origin->threshold = 1e6f;

  const Sample& first_after = samples[shift_index];
  // At over 4 m/s the bus covers about 0.07 m a frame, so this tolerance needs the shift to come
  // after that frame's movement.
  EXPECT_NEAR(first_after.position.x, 0, 0.01f);
  EXPECT_NEAR(first_after.position.z, 0, 0.01f);
  float largest_change_before = 0;
  float largest_spring_change_before = 0;  // the suspension works over the road's seams
  // Starts at 1 because each sample is compared with the one before, and stops short of the shift
  // so that its effects cannot widen the limits.
  for (std::size_t i = 1; i < shift_index; ++i) {
    largest_change_before = std::max(largest_change_before, glm::length(samples[i].velocity - samples[i - 1].velocity));
    for (std::size_t w = 0; w < wheels.size(); ++w)
      largest_spring_change_before =
          std::max(largest_spring_change_before, std::abs(samples[i].compression[w] - samples[i - 1].compression[w]));
  }
  // Horizontal positions are left out here, since they jump at the shift by design; height must
  // carry on smoothly.
  for (std::size_t i = 1; i < samples.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i << (i == shift_index + 1 ? " (first after the shift)" : ""));
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    EXPECT_LE(glm::length(b.velocity - a.velocity), largest_change_before + 0.05f) << "no change of speed";
    EXPECT_LT(std::abs(b.velocity.y), 0.3f) << "no jolt";
    EXPECT_NEAR(b.position.y, a.position.y, 0.02f);
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      EXPECT_TRUE(b.grounded[w]) << "wheel " << w << " keeps its contact";
      EXPECT_NEAR(b.compression[w], a.compression[w], largest_spring_change_before + 0.005f) << "wheel " << w;
      EXPECT_NEAR(glm::distance(b.wheel_offset[w], a.wheel_offset[w]), 0, 0.03f) << "wheel " << w << " is drawn in place";
    }
  }
  // The last sample before the shift, set against the last of all, 60 frames later.
  const float before = glm::length(samples[shift_index - 1].velocity);
  const float after = glm::length(samples.back().velocity);
  EXPECT_GT(after, before) << "still accelerating after the shift";
}

}  // namespace
}  // namespace busao::testing
