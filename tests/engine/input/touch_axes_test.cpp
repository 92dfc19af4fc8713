#include "engine/input/touch_axes.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/engine_services.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/support/ui_element.hpp"

namespace busao::testing {
namespace {

using motor::PointerEvent;
using motor::Vec2;
using Kind = PointerEvent::Kind;

struct Queued : motor::InputBackend {
  std::vector<PointerEvent> events;
  void poll(motor::Input& input) override {
    for (const auto& e : events) input.pointer(e);
    events.clear();
  }
};

/// Input, then the touch mapping, as the app orders them; a "control" covers the
/// left half of the screen's bottom (x < 400, y > 500).
class TouchAxesTest : public ::testing::Test {
 protected:
  TouchAxesTest() {
    world.provide(&input);
    input.set_backend(&backend);
    touch.set_control_test([](Vec2 p) { return p.x < 400 && p.y > 500; });
    world.add_system(&input);
    world.add_system(&touch);
  }
  struct Axes {
    float x, y, scroll;
  };
  Axes frame(std::vector<PointerEvent> events) {
    backend.events = std::move(events);
    world.run_frame(0.02);
    return {input.axis(motor::Axis::MouseX), input.axis(motor::Axis::MouseY), input.axis(motor::Axis::MouseScrollWheel)};
  }

  motor::World world;
  motor::Input input;
  motor::TouchAxes touch;
  Queued backend;
};

TEST_F(TouchAxesTest, OneFingerDragFeedsTheMotionAxesRightAndUpPositive) {
  frame({{Kind::Down, 1, {600, 300}}});
  const Axes a = frame({{Kind::Move, 1, {650, 280}}, {Kind::Move, 1, {700, 260}}});
  EXPECT_FLOAT_EQ(a.x, 10.0f) << "100 pixels right";
  EXPECT_FLOAT_EQ(a.y, 4.0f) << "40 pixels up";
  EXPECT_EQ(a.scroll, 0.0f);
  const Axes still = frame({});
  EXPECT_EQ(still.x, 0.0f) << "a frame's delta only";
  frame({{Kind::Up, 1, {700, 260}}});
  EXPECT_EQ(touch.dragging(), 0);
}

TEST_F(TouchAxesTest, AFingerThatWentDownOnAControlNeverMovesTheCamera) {
  frame({{Kind::Down, 1, {100, 600}}});
  const Axes a = frame({{Kind::Move, 1, {700, 100}}});  // slides off the control
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(a.y, 0.0f);
  // Steering with one thumb and looking with the other.
  frame({{Kind::Down, 2, {900, 300}}});
  const Axes b = frame({{Kind::Move, 1, {720, 120}}, {Kind::Move, 2, {880, 300}}});
  EXPECT_FLOAT_EQ(b.x, -2.0f);
  EXPECT_EQ(b.scroll, 0.0f) << "one camera finger is no pinch";
}

TEST_F(TouchAxesTest, TwoFingersPinchFeedTheScrollAxisAndNotTheMotion) {
  frame({{Kind::Down, 1, {500, 300}}, {Kind::Down, 2, {700, 300}}});  // 200 apart
  const Axes spread = frame({{Kind::Move, 1, {450, 300}}, {Kind::Move, 2, {750, 300}}});  // 300 apart
  EXPECT_NEAR(spread.scroll, 0.2f, 1e-5f) << "spreading is scrolling forwards";
  EXPECT_EQ(spread.x, 0.0f);
  const Axes pinch = frame({{Kind::Move, 2, {650, 300}}});  // 200 apart
  EXPECT_NEAR(pinch.scroll, -0.2f, 1e-5f);
  frame({{Kind::Up, 2, {650, 300}}});
  const Axes drag = frame({{Kind::Move, 1, {460, 300}}});
  EXPECT_FLOAT_EQ(drag.x, 1.0f) << "the finger left over drags again";
}

TEST_F(TouchAxesTest, TheMouseIsLeftToItsOwnAxes) {
  const Axes a = frame({{Kind::Down, 0, {600, 300}}, {Kind::Move, 0, {700, 300}}});
  EXPECT_EQ(a.x, 0.0f);
  EXPECT_EQ(touch.dragging(), 0);
}

}  // namespace
}  // namespace busao::testing

// The engine's services wire it: buttons and the on-screen driving controls are controls.
namespace busao::testing {
namespace {

TEST(NamedAxes, AScriptSetsAnAxisByNameAndAnUnknownNameIsAnError) {
  motor::Input input;
  input.set_axis("Vertical", 0.5f);
  EXPECT_FLOAT_EQ(input.axis(motor::Axis::Vertical), 0.5f);
  for (const char* wrong : {"vertical", "Mouse Z", ""}) {
    try {
      input.set_axis(wrong, 1.0f);
      ADD_FAILURE() << "\"" << wrong << "\" is no axis";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("Mouse ScrollWheel"), std::string::npos) << "the message lists the axes";
    }
  }
  for (int a = 0; a < static_cast<int>(motor::Axis::Count); ++a) {
    const auto axis = static_cast<motor::Axis>(a);
    EXPECT_EQ(motor::axis_from_name(motor::axis_name(axis)), axis) << "every axis answers to its own name";
  }
}

TEST(TouchAxesInTheGame, AFingerOnAButtonOrADrivingControlDoesNotTurnTheCamera) {
  EngineServices engine;
  engine.world.log().set_quiet(true);
  engine.world.open_scene("hud", -1);
  Queued backend;
  engine.input.set_backend(&backend);
  auto& canvas = engine.world.create_object("Canvas");
  canvas.add_component<motor::Canvas>();
  auto element = [&](const char* name, motor::Vec2 centre) -> motor::SceneObject& {
    return busao::testing::ui_element(engine.world, canvas, name, centre);
  };
  element("Botao", {1000, 600}).add_component<motor::Button>();
  auto& volante = element("Volante", {150, 600});
  auto& pedal = element("Acelerador", {1180, 600});
  auto& driving = engine.world.create_object("Direcao").add_component<motor::TouchDrivingControls>();
  driving.steering_wheel = &volante;
  driving.accelerator = &pedal;

  auto drag_from = [&](Vec2 start) {
    backend.events = {{Kind::Down, 1, start}};
    engine.world.run_frame(0.02);
    backend.events = {{Kind::Move, 1, start + Vec2(-30, 0)}};
    engine.world.run_frame(0.02);
    const float x = engine.input.axis(motor::Axis::MouseX);
    backend.events = {{Kind::Up, 1, start + Vec2(-30, 0)}};
    engine.world.run_frame(0.02);
    return x;
  };
  EXPECT_EQ(drag_from({1000, 600}), 0.0f) << "the button";
  EXPECT_EQ(drag_from({150, 600}), 0.0f) << "the wheel";
  EXPECT_EQ(drag_from({1180, 600}), 0.0f) << "the pedal";
  EXPECT_FLOAT_EQ(drag_from({640, 300}), -3.0f) << "open screen";
  engine.input.set_backend(nullptr);
  engine.world.clear();
}

}  // namespace
}  // namespace busao::testing
