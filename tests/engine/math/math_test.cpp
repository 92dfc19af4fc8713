#include "engine/math/math.hpp"

#include <gtest/gtest.h>

namespace motor {
namespace {

void expect_vec(Vec3 actual, Vec3 expected, float tol = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

struct TurnCase {
  Vec3 euler;
  Vec3 direction;  // what +z turns into
  const char* why;
};

TEST(EulerAngles, TurnForwardAsTheConventionsSay) {
  const TurnCase cases[] = {
      {{0, 90, 0}, {1, 0, 0}, "positive yaw turns the view right"},
      {{0, -90, 0}, {-1, 0, 0}, "negative yaw turns it left"},
      {{90, 0, 0}, {0, -1, 0}, "positive pitch looks down"},
      {{-90, 0, 0}, {0, 1, 0}, "negative pitch looks up"},
      {{0, 0, 90}, {0, 0, 1}, "roll keeps the view direction"},
      {{45, 90, 0}, {0.7071f, -0.7071f, 0}, "pitch about the world x axis, then yaw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    expect_vec(from_euler(c.euler) * kForward, c.direction);
  }
}

TEST(EulerAngles, RollTurnsRightIntoUp) { expect_vec(from_euler({0, 0, 90}) * kRight, kUp); }

TEST(EulerAngles, ReadBackInZeroTo360) {
  const std::pair<Vec3, Vec3> cases[] = {
      {{30, 45, 0}, {30, 45, 0}},    {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
      {{10, 20, 30}, {10, 20, 30}},  {{0, 360, 0}, {0, 0, 0}},   {{80, 200, 340}, {80, 200, 340}},
      {{0, 0, -45}, {0, 0, 315}},    {{300, 10, 5}, {300, 10, 5}},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(testing::Message() << "(" << in.x << ", " << in.y << ", " << in.z << ")");
    expect_vec(to_euler(from_euler(in)), out, 2e-3f);
  }
}

TEST(EulerAngles, StraightDownKeepsTheHeading) {
  const Quat q = from_euler({90, 30, 0});
  const Vec3 e = to_euler(q);
  EXPECT_NEAR(e.x, 90, 1e-2);
  // The same rotation comes back, whatever split of yaw and roll was chosen.
  EXPECT_LT(angle_between(from_euler(e), q), 0.05f);
}

TEST(LookRotation, PointsForwardAlongTheDirectionWithUpUp) {
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0.2f, -0.9f, 0.1f}};
  for (Vec3 d : dirs) {
    const Quat q = look_rotation(d);
    expect_vec(q * kForward, glm::normalize(d));
    EXPECT_GE((q * kUp).y, 0.0f) << "up stays on the sky side";
    EXPECT_NEAR((q * kRight).y, 0.0f, 1e-4) << "no roll";
  }
  expect_vec(look_rotation({0, 1, 0}) * kForward, {0, 1, 0});
  EXPECT_EQ(look_rotation({0, 0, 0}), Quat(1, 0, 0, 0));
}

TEST(Blends, ClampTakeTheShortWayAndStayUnit) {
  const Quat a = from_euler({0, 10, 0});
  const Quat b = from_euler({0, 350, 0});
  for (float t : {0.0f, 0.5f, 1.0f, 2.0f, -1.0f}) {
    const Quat n = blend(a, b, t);
    const Quat s = spherical_blend(a, b, t);
    EXPECT_NEAR(glm::length(n), 1.0f, 1e-5);
    EXPECT_NEAR(glm::length(s), 1.0f, 1e-5);
  }
  // Halfway between 10 and 350 the short way is 0, not 180.
  EXPECT_NEAR(signed_degrees(to_euler(blend(a, b, 0.5f)).y), 0, 1e-2);
  EXPECT_NEAR(signed_degrees(to_euler(spherical_blend(a, b, 0.5f)).y), 0, 1e-2);
  EXPECT_NEAR(to_euler(spherical_blend(a, b, 7.0f)).y, 350, 1e-2) << "t clamps to 1";
}

TEST(MoveTowards, NeverOvershoots) {
  expect_vec(move_towards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 3), {3, 0, 0});
  expect_vec(move_towards(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 3), {1, 0, 0});
  EXPECT_FLOAT_EQ(move_towards(5.0f, 4.0f, 0.25f), 4.75f);
  EXPECT_FLOAT_EQ(move_towards(5.0f, 4.0f, 9.0f), 4.0f);
  EXPECT_FLOAT_EQ(distance({1, 2, 3}, {4, 6, 3}), 5.0f);
}

TEST(WrapDegrees, LandsInRange) {
  const std::pair<float, float> cases[] = {{0, 0}, {360, 0}, {-10, 350}, {725, 5}, {-1e-7f, 0}, {359.5f, 359.5f}};
  for (auto [in, out] : cases) EXPECT_NEAR(wrap_degrees(in), out, 1e-4) << in;
  EXPECT_FLOAT_EQ(signed_degrees(350), -10);
  EXPECT_FLOAT_EQ(signed_degrees(180), -180);
}

}  // namespace
}  // namespace motor
