// The dashboard reads the drive and the vehicle's lamp objects; the touch controls
// feed the named axes from pointer events on their elements.
#include <gtest/gtest.h>

#include "engine/driving/dashboard.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/driving_rig.hpp"

namespace motor {
namespace {

struct Hud {
  Hud() {
    rig.world.provide(&ui);
    rig.ground();
    bus = rig.bus(busao::fleet::buses()[0], busao::fleet::buses()[0].gross_mass_kg);
    seta = &rig.world.create_object("SetaEsquerda", bus.object);
    seta->set_active(false);
    canvas = &rig.world.create_object("hud");
    canvas->add_component<Canvas>().scale_with_screen = false;
  }
  SceneObject& element(const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject& o = rig.world.create_object(name, canvas);
    auto& r = o.add_component<UiRect>();
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.offset = centre - size * 0.5f;
    r.size = size;
    return o;
  }
  void pointer(PointerEvent::Kind kind, Vec2 at, int finger = 1) { rig.keys.pointer({kind, finger, at}); }
  UiSystem ui;  // screen 1280 × 720
  testing::DrivingRig rig;
  testing::BuiltBus bus;
  SceneObject* seta = nullptr;
  SceneObject* canvas = nullptr;
};

TEST(Dashboard, ShowsSpeedGearAndTheLampsOfTheVehicleFoundByItsTag) {
  Hud h;
  SceneObject& speed = h.element("velocidade", {100, 600}, {80, 30});
  SceneObject& gear = h.element("marcha", {200, 600}, {40, 30});
  SceneObject& arrow = h.element("lampada_seta", {300, 600}, {20, 20});
  SceneObject& parking = h.element("lampada_freio", {340, 600}, {20, 20});
  auto& dash = h.canvas->add_component<Dashboard>();
  dash.speedometer.text = &speed.add_component<Label>();
  dash.gear_text = &gear.add_component<Label>();
  dash.parking_brake_lamp = &parking;
  dash.lamps.push_back({{}, "SetaEsquerda", &arrow});

  h.rig.run(0.5);
  EXPECT_EQ(dash.shown_drive(), h.bus.drive);
  EXPECT_FALSE(arrow.active_self());
  EXPECT_FALSE(parking.active_self());
  h.seta->set_active(true);
  h.bus.drive->set_parking_brake(true);
  h.rig.run(0.1);
  EXPECT_TRUE(arrow.active_self());
  EXPECT_TRUE(parking.active_self());
  EXPECT_EQ(dash.gear_text->text, "1");

  h.bus.drive->set_parking_brake(false);
  h.rig.pedal(1);
  h.rig.run(6);
  const int kmh = int(std::lround(h.bus.drive->speed_kmh()));
  EXPECT_GT(kmh, 15);
  EXPECT_EQ(dash.speedometer.text->text, std::to_string(kmh));
  EXPECT_FALSE(parking.active_self());
}

TEST(TouchDrivingControls, PedalsAndWheelFeedTheAxesAndLetGoOnlyOnce) {
  Hud h;
  auto& touch = h.canvas->add_component<TouchDrivingControls>();
  touch.steering_wheel = &h.element("volante", {200, 500}, {200, 200});
  touch.accelerator = &h.element("acelerador", {1150, 550}, {80, 160});
  touch.brake_pedal = &h.element("freio", {1030, 550}, {80, 160});

  h.pointer(PointerEvent::Kind::Down, {1150, 550}, 1);
  h.rig.run(0.02);
  EXPECT_EQ(h.rig.input.axis(motor::Axis::Vertical), 1);
  h.pointer(PointerEvent::Kind::Down, {1030, 550}, 2);  // both pedals: they cancel
  h.rig.run(0.02);
  EXPECT_EQ(h.rig.input.axis(motor::Axis::Vertical), 0);
  h.pointer(PointerEvent::Kind::Up, {1150, 550}, 1);
  h.rig.run(0.02);
  EXPECT_EQ(h.rig.input.axis(motor::Axis::Vertical), -1);
  h.pointer(PointerEvent::Kind::Up, {1030, 550}, 2);
  h.rig.run(0.02);
  EXPECT_EQ(h.rig.input.axis(motor::Axis::Vertical), 0);

  // A quarter turn clockwise on screen (from the top to the right of the centre) steers right.
  h.pointer(PointerEvent::Kind::Down, {200, 420}, 3);
  h.rig.run(0.02);
  h.pointer(PointerEvent::Kind::Move, {260, 440}, 3);
  h.pointer(PointerEvent::Kind::Move, {280, 500}, 3);
  h.rig.run(0.02);
  EXPECT_NEAR(touch.wheel_degrees(), 90, 1);
  EXPECT_NEAR(h.rig.input.axis(motor::Axis::Horizontal), 90 / touch.wheel_turn_degrees, 0.01f);
  h.pointer(PointerEvent::Kind::Up, {280, 500}, 3);
  h.rig.run(1);
  EXPECT_EQ(touch.wheel_degrees(), 0);  // sprang back
  EXPECT_EQ(h.rig.input.axis(motor::Axis::Horizontal), 0);

  // With no finger on the controls, another writer of the axis (a controller) is left alone.
  h.rig.input.set_axis(motor::Axis::Horizontal, -0.4f);
  h.rig.run(0.5);
  EXPECT_FLOAT_EQ(h.rig.input.axis(motor::Axis::Horizontal), -0.4f);
}

TEST(TouchDrivingControls, HoldingTheWheelRightTurnsTheDrawnWheelClockwise) {
  for (const bool own_face : {false, true}) {
    SCOPED_TRACE(own_face ? "a rim element under the wheel turns" : "the wheel element itself turns");
    Hud h;
    auto& touch = h.canvas->add_component<TouchDrivingControls>();
    SceneObject& wheel = h.element("volante", {200, 500}, {200, 200});
    touch.steering_wheel = &wheel;
    SceneObject* face = &wheel;
    if (!own_face) {  // turning about its centre
      auto& r = *wheel.get_component<UiRect>();
      r.pivot = {0.5f, 0.5f};
      r.offset = {200, 500};
    } else {
      face = &h.rig.world.create_object("aro", &wheel);
      face->add_component<UiRect>().size = {150, 150};  // centred in the wheel
      touch.wheel_face = face;
    }
    // A marker at the top of the drawn wheel, turning with it.
    SceneObject& marker = h.rig.world.create_object("marca", face);
    auto& m = marker.add_component<UiRect>();
    m.anchor_min = m.anchor_max = m.pivot = {0.5f, 0};
    m.size = {10, 20};
    const auto marker_drawn = [&] {
      for (const LaidOutElement& e : layout_canvas(*h.canvas->get_component<Canvas>(), {1280, 720}).elements)
        if (e.object == &marker) return e.drawn(e.screen.center());
      ADD_FAILURE() << "marker not laid out";
      return Vec2{};
    };
    const Vec2 top = marker_drawn();
    EXPECT_NEAR(top.x, 200, 0.01f);

    // Drag from the top of the wheel round to its right, and hold there.
    h.pointer(PointerEvent::Kind::Down, {200, 420});
    h.rig.run(0.02);
    h.pointer(PointerEvent::Kind::Move, {260, 440});
    h.pointer(PointerEvent::Kind::Move, {280, 500});
    h.rig.run(0.5);
    ASSERT_NEAR(touch.wheel_degrees(), 90, 1);
    EXPECT_EQ(face->get_component<UiRect>()->rotation, touch.wheel_degrees());
    if (own_face) {
      EXPECT_EQ(wheel.get_component<UiRect>()->rotation, 0) << "the touch area stays put";
    }
    // Clockwise: the marker that was above the centre is now to its right, at the same height.
    const Vec2 held = marker_drawn();
    EXPECT_NEAR(held.x, 200 + (500 - top.y), 0.5f);
    EXPECT_NEAR(held.y, 500, 0.5f);

    // Let go: it springs back, and the drawn wheel with it.
    h.pointer(PointerEvent::Kind::Up, {280, 500});
    h.rig.run(1);
    EXPECT_EQ(face->get_component<UiRect>()->rotation, 0);
    EXPECT_NEAR(marker_drawn().x, 200, 0.01f);
  }
}

}  // namespace
}  // namespace motor
