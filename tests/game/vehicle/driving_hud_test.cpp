// The driving HUD of the test track, as a player sees it: its buttons drive the bus
// that the scene spawns at run time (bound by the bus's tag), the dashboard shows what
// the bus does, the pedals drive it, and nothing of it covers the other HUDs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/driving/touch_driving_controls.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/active_switch.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/touch_controls.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/panel.hpp"
#include "game/rules/freio_de_porta.hpp"
#include "game/vehicle/bus_spawn_point.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

using motor::PointerEvent;
using motor::UiBox;

/// Hands queued pointer events to the input at its next poll, as a touch screen would.
class FingerFeed : public motor::InputBackend {
 public:
  void touch(PointerEvent::Kind kind, motor::Vec2 at) { events_.push_back({kind, 1, at}); }
  void poll(motor::Input& input) override {
    for (const auto& e : events_) input.pointer(e);
    events_.clear();
  }

 private:
  std::vector<PointerEvent> events_;
};

/// The test track from the real assets, with the scene's own bus.
class DrivingHud : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  DrivingHud() : engine(BUSAO_SOURCE_ASSETS) {
    engine.world.log().set_quiet(true);
    engine.input.set_backend(&fingers);
    listener_ = engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
  }
  ~DrivingHud() override {
    engine.world.log().remove_listener(listener_);
    engine.input.set_backend(nullptr);
    BusSpawnPoint::command_line_bus = -1;
  }

  void load_track(int bus = -1) {
    BusSpawnPoint::command_line_bus = bus;
    engine.scenes.load_now("test_track");
  }
  /// The track, without the bus's cameras: the HUD needs none, and each mirror reads
  /// its picture back every frame, which costs far more than the rest of these tests.
  void load_track_for_driving() {
    load_track();
    ASSERT_NE(bus(), nullptr);
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Cameras" && o->parent() == bus()) o->set_active(false);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  motor::SceneObject* bus() { return engine.world.find_with_tag("Player"); }
  /// An object of the HUD or the track by name, switched-off ones included.
  motor::SceneObject& object(const std::string& name) {
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == name && !(bus() && o->is_descendant_of(*bus()))) return *o;
    throw std::runtime_error("no object named " + name);
  }
  /// A part of the bus, by name (the HUD has objects of the same names).
  motor::SceneObject& part(const std::string& name) {
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == name && bus() && o->is_descendant_of(*bus())) return *o;
    throw std::runtime_error("the bus has no " + name);
  }
  bool on(motor::SceneObject& o) { return o.active_in_hierarchy(); }
  /// A click on a HUD button, as a tap or the headless script's "click" gives it. A
  /// button in a folded group is reached as the player reaches it: its group's fold
  /// handle is clicked first.
  void click(const std::string& button) {
    motor::SceneObject& o = object(button);
    for (motor::SceneObject* up = o.parent(); up; up = up->parent())
      if (!up->active_self())
        for (motor::SceneObject* h : engine.world.objects())
          if (auto* fold = h->get_component<motor::ActiveSwitch>(); fold && fold->target.get() == up) {
            ASSERT_TRUE(h->get_component<motor::Button>()->click()) << h->name();
            ASSERT_TRUE(up->active_self()) << h->name() << " unfolds " << up->name();
            frames(1);  // a finger needs a moment between the handle and the button
          }
    auto* b = o.get_component<motor::Button>();
    ASSERT_NE(b, nullptr) << button;
    EXPECT_TRUE(b->click()) << button << " is not live";
  }
  std::string label(const std::string& name) { return object(name).get_component<motor::Label>()->get_text(); }
  /// Where an element of the HUD is on the screen the UI system hit-tests.
  UiBox on_screen(const std::string& name) {
    for (const motor::CanvasLayout& canvas : motor::layout_canvases(engine.world, engine.ui.screen_size()))
      for (const motor::LaidOutElement& e : canvas.elements)
        if (e.object->name() == name) return e.screen;
    throw std::runtime_error(name + " is not laid out");
  }

  Engine engine;
  FingerFeed fingers;
  std::vector<std::string> errors;

 private:
  int listener_ = 0;
};

TEST_F(DrivingHud, LightButtonsSwitchTheBusLampsAndTheirDashboardIndicators) {
  load_track_for_driving();
  struct Case {
    const char* button;
    const char* lamp;       // the bus's lamp object
    const char* indicator;  // the dashboard's lamp, or none
  };
  const Case cases[] = {
      {"BotaoFarol", "Farois", "FarolAcesa"},
      {"BotaoAlto", "FarolAuxiliar", "AltoAcesa"},
      {"BotaoCabine", "LuzCabine", nullptr},
      {"BotaoLetreiro", "Letreiro", nullptr},
      {"BotaoRadio", "RadioPainel", nullptr},
      {"BotaoCorredor", "LuzesCorredor", nullptr},
      {"BotaoTeto", "LuzesTeto", nullptr},
      {"BotaoAr", "ArCondicionado", nullptr},
  };
  frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    motor::SceneObject& lamp = part(c.lamp);
    // The button's lit icon, over its dim one, while the lamp is on.
    motor::SceneObject& lit = object(std::string(c.button) + "Aceso");
    ASSERT_TRUE(lit.is_descendant_of(object(c.button)));
    ASSERT_FALSE(on(lamp));
    click(c.button);
    frames(2);  // a switched light shows at the next frame, and the panel follows it
    EXPECT_TRUE(on(lamp));
    EXPECT_TRUE(on(lit));
    if (c.indicator) EXPECT_TRUE(on(object(c.indicator)));
    click(c.button);
    frames(2);
    EXPECT_FALSE(on(lamp));
    EXPECT_FALSE(lit.active_self());
    if (c.indicator) EXPECT_FALSE(on(object(c.indicator)));
  }
}

TEST_F(DrivingHud, TurnSignalButtonsBlinkTheSignalAndItsIndicatorTogether) {
  load_track_for_driving();
  struct Case {
    const char* button;
    const char* lamp;
    const char* indicator;
    const char* other_lamp;  // the opposite signal, which stays dark
  };
  const Case cases[] = {
      {"BotaoPiscaE", "PiscaEsquerda", "SetaEsquerdaAcesa", "PiscaDireita"},
      {"BotaoPiscaD", "PiscaDireita", "SetaDireitaAcesa", "PiscaEsquerda"},
  };
  frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    motor::SceneObject& lamp = part(c.lamp);
    motor::SceneObject& indicator = object(c.indicator);
    click(c.button);
    int lit = 0, shown = 0;
    bool was_lit = on(lamp);
    for (int i = 0; i < 120; ++i) {
      frames(1);
      // The panel reads the lamp in its own frame step: it shows this frame's state
      // or, when it ran first, the last frame's.
      EXPECT_TRUE(on(indicator) == on(lamp) || on(indicator) == was_lit) << "frame " << i;
      EXPECT_FALSE(on(part(c.other_lamp))) << "frame " << i;
      was_lit = on(lamp);
      lit += was_lit;
      shown += on(indicator);
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 120) << "a signal blinks";
    EXPECT_NEAR(shown, lit, 2);
    click(c.button);  // off again
    frames(2);
    for (int i = 0; i < 60; ++i) {
      frames(1);
      EXPECT_FALSE(on(lamp));
      EXPECT_FALSE(on(indicator));
    }
  }
}

TEST_F(DrivingHud, DoorButtonsOpenAndCloseTheirPart) {
  load_track_for_driving();
  struct Case {
    const char* button;
    const char* part;       // the object with the part's Animator
    const char* parameter;  // the bool that opens it
  };
  const Case cases[] = {
      {"BotaoPortaD", "PortaFrente", "AbrirPortaM"},
      {"BotaoPortaM", "PortaMeio", "AbrirPortaP"},
      {"BotaoBagageiro1", "Bagageiro1", "AbrirBaga1"},
      {"BotaoBagageiro2", "Bagageiro2", "AbrirBaga2"},
  };
  frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* animator = part(c.part).get_component<motor::Animator>();
    ASSERT_NE(animator, nullptr);
    const std::string closed_state = animator->current_state();
    ASSERT_FALSE(animator->get_bool(c.parameter));
    click(c.button);
    frames(2);
    EXPECT_TRUE(animator->get_bool(c.parameter));
    EXPECT_NE(animator->current_state(), closed_state) << "the opening clip plays";
    for (const Case& other : cases)
      if (&other != &c) EXPECT_FALSE(part(other.part).get_component<motor::Animator>()->get_bool(other.parameter));
    click(c.button);
    frames(2);
    EXPECT_FALSE(animator->get_bool(c.parameter));
  }
}

// The door brake of the bus templates: no door opens above walking pace, by key or
// button, and an open door holds the bus against the accelerator until it is closed.
TEST_F(DrivingHud, DoorsStayShutAboveWalkingPaceAndAnOpenDoorHoldsTheBus) {
  load_track_for_driving();
  KeyFeed keys;
  engine.input.set_backend(&keys);
  auto* drive = bus()->get_component_in_children<motor::BusDrive>();
  auto* rules = bus()->get_component<FreioDePorta>();
  ASSERT_NE(drive, nullptr);
  ASSERT_NE(rules, nullptr);
  drive->set_parking_brake(false);
  struct Door {
    const char* part;
    const char* parameter;
    motor::Key key;
    const char* button;
  };
  const Door doors[] = {{"PortaFrente", "AbrirPortaM", motor::Key::Alpha7, "BotaoPortaD"},
                        {"PortaMeio", "AbrirPortaP", motor::Key::Alpha9, "BotaoPortaM"}};
  auto is_open = [&](const Door& d) { return part(d.part).get_component<motor::Animator>()->get_bool(d.parameter); };
  auto tap = [&](motor::Key key) {
    keys.press(key);
    frames(1);
    keys.release(key);
    frames(1);
  };
  auto run_until = [&](auto done, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
      frames(1);
      if (done()) return true;
    }
    return false;
  };

  click("DobraPortas");  // the door buttons in sight
  ASSERT_TRUE(on(object("BotaoPortaD")));
  engine.input.set_axis("Vertical", 1);
  ASSERT_TRUE(run_until([&] { return drive->speed_kmh() > 12; }, 60 * 30));
  for (const Door& d : doors) {
    SCOPED_TRACE(d.part);
    tap(d.key);
    EXPECT_FALSE(is_open(d));
    EXPECT_FALSE(object(d.button).get_component<motor::Button>()->click());
    frames(1);
    EXPECT_FALSE(is_open(d));
    EXPECT_TRUE(rules->bloqueada(&d == &doors[0] ? 0 : 1));
  }

  // Folded away while the doors are blocked, the buttons still come back usable once
  // the bus has slowed down. Stopped, the front door opens; the accelerator then does nothing.
  click("DobraPortas");
  ASSERT_FALSE(on(object("BotaoPortaD")));
  engine.input.set_axis("Vertical", -1);
  ASSERT_TRUE(run_until([&] { return std::abs(drive->speed_kmh()) < 0.5f; }, 60 * 20));
  engine.input.set_axis("Vertical", 0);
  frames(10);
  click("BotaoPortaD");
  frames(2);
  ASSERT_TRUE(is_open(doors[0]));
  engine.input.set_axis("Vertical", 1);
  frames(120);
  EXPECT_TRUE(drive->door_brake_on());
  EXPECT_EQ(drive->throttle(), 0.0f);
  EXPECT_LT(std::abs(drive->speed_kmh()), 0.5f);
  // Closed (and its clip played out), the bus pulls away.
  tap(doors[0].key);
  EXPECT_FALSE(is_open(doors[0]));
  frames(180);
  EXPECT_FALSE(drive->door_brake_on());
  EXPECT_GT(drive->speed_kmh(), 3);

  // Switched off, the doors are as they always were: they open at any speed.
  rules->ligado = false;
  drive->door_brake.enabled = false;
  ASSERT_TRUE(run_until([&] { return drive->speed_kmh() > 12; }, 60 * 30));
  tap(doors[0].key);
  EXPECT_TRUE(is_open(doors[0]));
  EXPECT_FALSE(drive->door_brake_on());
  engine.input.set_backend(nullptr);
}

TEST_F(DrivingHud, DriveButtonsWorkTheParkingBrakeSelectorAndHorn) {
  load_track_for_driving();
  auto* drive = bus()->get_component_in_children<motor::BusDrive>();
  ASSERT_NE(drive, nullptr);
  frames(2);
  const bool parked = drive->parking_brake;
  EXPECT_EQ(on(object("FreioDeMaoAcesa")), parked);
  click("BotaoFreioDeMao");
  frames(1);
  EXPECT_EQ(drive->parking_brake, !parked);
  EXPECT_EQ(on(object("FreioDeMaoAcesa")), !parked);
  click("BotaoFreioDeMao");
  frames(1);
  EXPECT_EQ(drive->parking_brake, parked);
  EXPECT_EQ(on(object("FreioDeMaoAcesa")), parked);

  const std::pair<const char*, motor::GearSelector> selectors[] = {
      {"BotaoN", motor::GearSelector::Neutral},
      {"BotaoR", motor::GearSelector::Reverse},
      {"BotaoD", motor::GearSelector::Drive},
  };
  for (const auto& [button, selector] : selectors) {
    SCOPED_TRACE(button);
    click(button);
    frames(2);
    EXPECT_EQ(drive->selector(), selector);
    EXPECT_EQ(label("Marcha"), drive->gear_text());
  }
  EXPECT_NE(label("Marcha"), "N");
  EXPECT_NE(label("Marcha"), "R");

  auto* horn = part("Buzina").get_component<motor::AudioPlayer>();
  ASSERT_NE(horn, nullptr);
  EXPECT_FALSE(horn->is_playing());
  click("BotaoBuzina");
  EXPECT_TRUE(horn->is_playing());
}

TEST_F(DrivingHud, HoldingTheAcceleratorPedalRaisesTheShownSpeed) {
  load_track_for_driving();
  auto* drive = bus()->get_component_in_children<motor::BusDrive>();
  auto* touch = object("HudConducao").get_component<motor::TouchDrivingControls>();
  ASSERT_NE(touch, nullptr);
  frames(2);
  if (drive->parking_brake) click("BotaoFreioDeMao");
  EXPECT_EQ(label("Velocidade"), "0");
  EXPECT_FLOAT_EQ(object("VelocimetroPonteiro").get_component<motor::UiRect>()->rotation, -135.0f);

  fingers.touch(PointerEvent::Kind::Down, on_screen("Acelerador").center());
  frames(1);
  EXPECT_EQ(touch->pedal(), 1.0f);
  EXPECT_EQ(engine.input.axis(motor::Axis::Vertical), 1.0f);
  frames(4 * 60);
  const int shown = std::stoi(label("Velocidade"));
  EXPECT_GT(shown, 0);
  EXPECT_NEAR(shown, drive->speed_kmh(), 1.0f);
  EXPECT_GT(std::stoi(label("Rotacao")), 0);
  // The needles turn clockwise from their rest at -135° with the speed and the rpm.
  const float speed_needle = object("VelocimetroPonteiro").get_component<motor::UiRect>()->rotation;
  EXPECT_NEAR(speed_needle, -135.0f + 270.0f * drive->speed_kmh() / 120.0f, 3.0f);
  EXPECT_GT(object("ContaGirosPonteiro").get_component<motor::UiRect>()->rotation, -135.0f);

  fingers.touch(PointerEvent::Kind::Up, on_screen("Acelerador").center());
  frames(1);
  EXPECT_EQ(touch->pedal(), 0.0f);
  fingers.touch(PointerEvent::Kind::Down, on_screen("PedalFreio").center());
  frames(1);
  EXPECT_EQ(touch->pedal(), -1.0f);
  frames(2 * 60);
  EXPECT_LT(std::stoi(label("Velocidade")), shown) << "the brake pedal slows the bus";
}

TEST_F(DrivingHud, AClickWithNoBusLogsOneErrorAndChangesNothing) {
  load_track(9);  // a bus the fleet does not have: the track has none
  ASSERT_EQ(bus(), nullptr);
  frames(2);
  for (const char* button : {"BotaoFarol", "BotaoPiscaE", "BotaoPortaD", "BotaoFreioDeMao", "BotaoD", "BotaoAr"}) {
    SCOPED_TRACE(button);
    errors.clear();
    click(button);
    frames(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Player"), std::string::npos) << errors[0];
  }
  EXPECT_EQ(label("Velocidade"), "0");
  EXPECT_EQ(label("Marcha"), "");
  EXPECT_FALSE(on(object("FreioDeMaoAcesa")));
  EXPECT_FALSE(on(object("FarolAcesa")));
}

/// True when two screen boxes share any area.
bool overlap(const UiBox& a, const UiBox& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST_F(DrivingHud, CoversNoneOfTheOtherHudsOnALaptopOrAPhoneScreenWhateverIsUnfolded) {
  load_track();
  ASSERT_NE(bus(), nullptr);
  // The other HUDs' parts, the stop button included though it hides between stops.
  const std::vector<std::string> others = {"PlacaContador", "BotaoParada", "Feedback", "BotaoCamera"};
  const std::vector<std::string> folds = {"", "DobraLuzes", "DobraPortas", "DobraInterior"};
  for (const motor::Vec2 screen :
       {motor::Vec2{1280, 720}, motor::Vec2{2340, 1080}, motor::Vec2{2400, 1080}, motor::Vec2{1920, 1080}}) {
    for (const std::string& fold : folds) {
      SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)) + " unfolded: " + fold);
      if (!fold.empty()) click(fold);
      // Ours: every element, hidden ones too, against the other HUDs; the things a finger
      // lands on (and the dashboard) that show together must not cover each other either.
      std::vector<std::pair<std::string, UiBox>> ours, controls, theirs;
      for (const motor::CanvasLayout& canvas : motor::layout_canvases(engine.world, screen, true)) {
        const bool driving = canvas.canvas->object().name() == "HudConducao";
        for (const motor::LaidOutElement& e : canvas.elements) {
          const std::string& name = e.object->name();
          const motor::SceneObject& o = *e.object;
          const bool draws = o.get_component<motor::Image>() || o.get_component<motor::Panel>() ||
                             o.get_component<motor::Label>() || o.get_component<motor::Button>();
          if (driving && e.depth > 0) {
            if (draws) ours.push_back({name, e.screen});  // a group's bare frame covers nothing
            if (e.shown && (e.object->get_component<motor::Button>() || name == "VolanteNaTela" ||
                            name == "Acelerador" || name == "PedalFreio" || name == "Painel"))
              controls.push_back({name, e.screen});
          }
          if (!driving && std::find(others.begin(), others.end(), name) != others.end())
            theirs.push_back({name, e.screen});
        }
      }
      ASSERT_EQ(theirs.size(), others.size());
      const motor::Vec4 map = part("CameraMinimapa").get_component<motor::Camera>()->pixel_viewport(screen);
      theirs.push_back({"CameraMinimapa", UiBox{{map.x, map.y}, {map.z, map.w}}});
      for (const char* needed : {"VolanteNaTela", "Acelerador", "PedalFreio", "Painel", "BotaoR", "DobraLuzes"})
        ASSERT_TRUE(std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return c.first == needed; }))
            << needed;
      for (const auto& [name, box] : ours) {
        EXPECT_GE(box.min.x, 0) << name;
        EXPECT_GE(box.min.y, 0) << name;
        EXPECT_LE(box.max().x, screen.x) << name;
        EXPECT_LE(box.max().y, screen.y) << name;
        for (const auto& [other, other_box] : theirs)
          EXPECT_FALSE(overlap(box, other_box)) << name << " covers " << other;
      }
      for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(overlap(controls[i].second, controls[j].second))
              << controls[i].first << " covers " << controls[j].first;
      if (!fold.empty()) click(fold);  // folded again
    }
  }
}

TEST_F(DrivingHud, FoldHandlesOpenOneGroupAtATime) {
  load_track_for_driving();
  frames(1);
  const std::pair<const char*, const char*> groups[] = {
      {"DobraLuzes", "BotoesLuzes"}, {"DobraPortas", "BotoesPortas"}, {"DobraInterior", "BotoesInterior"}};
  for (const auto& [handle, group] : groups) EXPECT_FALSE(on(object(group))) << group << " starts folded";
  for (const auto& [handle, group] : groups) {
    SCOPED_TRACE(handle);
    click(handle);
    for (const auto& [other_handle, other] : groups) EXPECT_EQ(on(object(other)), other == group) << other;
  }
  click("DobraInterior");
  for (const auto& [handle, group] : groups) EXPECT_FALSE(on(object(group))) << group << " folded again";
}

TEST_F(DrivingHud, TheKeyboardPlayerHidesTheTouchControlsAndKeepsTheDashboard) {
  load_track_for_driving();
  KeyFeed keys;
  engine.input.set_backend(&keys);
  frames(1);
  ASSERT_TRUE(on(object("VolanteNaTela")));
  keys.press(motor::TouchControlsSetting::kToggleKey);
  frames(1);
  keys.release(motor::TouchControlsSetting::kToggleKey);
  frames(1);
  for (const char* control : {"VolanteNaTela", "Acelerador", "PedalFreio", "DobraLuzes", "BotaoBuzina", "BotaoD"})
    EXPECT_FALSE(on(object(control))) << control;
  for (const char* kept : {"Painel", "Velocidade", "Marcha", "PlacaContador"}) EXPECT_TRUE(on(object(kept))) << kept;
  keys.press(motor::TouchControlsSetting::kToggleKey);
  frames(1);
  keys.release(motor::TouchControlsSetting::kToggleKey);
  frames(1);
  EXPECT_TRUE(on(object("VolanteNaTela")));
  engine.input.set_backend(nullptr);
}

}  // namespace
}  // namespace busao::testing
