// Every bus template carries a working rig: the key reaches each of its cameras in
// turn, the mirrors show live pictures and the minimap follows the bus.
#include <functional>
#include <map>

#include "engine/physics/box_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/cameras/espelho.hpp"
#include "game/route/conducao.hpp"
#include "game/route/linha.hpp"
#include "tests/game/cameras/rig_fixture.hpp"
#include "tools/bus_fleet.hpp"

namespace busao::testing {
namespace {

class BusRigTest : public ::testing::Test {
 protected:
  BusRigTest() : engine(std::filesystem::path(BUSAO_SOURCE_ASSETS)) {
    engine.world.log().set_quiet(true);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
    engine.input.set_backend(&script);
    engine.renderer.set_screen({160, 90}, false);  // small captures: this test is about the wiring
  }
  ~BusRigTest() override {
    engine.world.clear();
    engine.input.set_backend(nullptr);
  }
  /// The bus on flat ground; `scene` makes the scene's own objects first, as a map has
  /// them before the chosen bus comes.
  motor::SceneObject& spawn(const std::string& bus, const std::function<void()>& scene = {}) {
    engine.world.clear();
    engine.world.open_scene("pista", -1);
    auto& chao = engine.world.create_object("Chao");
    chao.node().set_position({0, -0.5f, 0});
    chao.add_component<motor::BoxCollider>().size = {200, 1, 400};
    if (scene) scene();
    return *engine.world.instantiate(engine.templates.get(bus), {0, 1, 0}, motor::Quat(1, 0, 0, 0));
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  void press_c() {
    script.frames.push_back([](motor::Input& in) { in.press(motor::Key::C); });
    script.frames.push_back([](motor::Input& in) { in.release(motor::Key::C); });
    frames(2);
  }

  Engine engine;
  ScriptedInput script;
  std::vector<std::string> errors;
};

TEST_F(BusRigTest, TheKeyReachesEveryCameraOfEveryBusAndTheMirrorsAndMinimapWork) {
  const std::vector<std::string> order = {"CameraSeguir",   "CameraOrbitalQueSegue", "CameraCabine", "CameraPassageiro",
                                          "CameraOrbital",  "CameraFrente",          "CameraEstrada"};
  for (std::size_t n = 0; n < busao::fleet::buses().size(); ++n) {
    const std::string bus = busao::fleet::file_name(n);
    SCOPED_TRACE(bus);
    motor::SceneObject& onibus = spawn(bus);
    motor::SceneObject* rig_object = nullptr;
    for (motor::SceneObject* c : onibus.children())
      if (c->get_component<Cameras>()) rig_object = c;
    ASSERT_NE(rig_object, nullptr);
    frames(1);
    auto shown = [&] {
      std::vector<std::string> out;
      for (const auto& name : order)
        for (motor::SceneObject* o : engine.world.objects())
          if (o->name() == name && o->active_self()) out.push_back(name);
      return out;
    };
    const auto mirrors = engine.world.find_components<Espelho>();
    ASSERT_EQ(mirrors.size(), 3u);
    auto captures = [&] {
      std::vector<int> out;
      for (const Espelho* e : mirrors) out.push_back(e->capturas());
      return out;
    };
    EXPECT_EQ(captures(), (std::vector<int>{0, 0, 0}))
        << "seen from behind, no mirror draws at all: no screen-sized texture for a glass nobody sees";
    // The two frames of each press show the next camera: the mirrors draw in those
    // frames only when that camera sees their glass.
    std::map<std::string, std::vector<int>> drawn_while;
    for (std::size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(shown(), std::vector<std::string>{order[i]});
      EXPECT_EQ(motor::Camera::main(engine.world)->object().name(), order[i]) << "the shown camera is the main one";
      const auto before = captures();
      press_c();
      auto after = captures();
      for (std::size_t m = 0; m < after.size(); ++m) after[m] -= before[m];
      drawn_while[order[(i + 1) % order.size()]] = after;
    }
    EXPECT_EQ(shown(), std::vector<std::string>{order.front()}) << "and round again";
    EXPECT_EQ(drawn_while["CameraCabine"], (std::vector<int>{2, 2, 2})) << "the driver sees every mirror";
    EXPECT_EQ(drawn_while["CameraSeguir"], (std::vector<int>{0, 0, 0})) << "from behind the bus no mirror shows";
    motor::SceneObject* botao = engine.world.find("BotaoCamera");
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(botao->get_component<motor::Button>()->click());
    frames(1);
    EXPECT_EQ(shown(), std::vector<std::string>{order[1]}) << "the on-screen button steps too";

    for (const Espelho* e : mirrors) {
      ASSERT_NE(e->display.get(), nullptr);
      EXPECT_EQ(e->display->material().main_texture, e->textura());
    }
    motor::SceneObject* mapa = engine.world.find("CameraMinimapa");
    ASSERT_NE(mapa, nullptr);
    const motor::Vec3 p = onibus.node().position();
    EXPECT_NEAR(mapa->node().position().x, p.x, 1e-3f);
    EXPECT_NEAR(mapa->node().position().z, p.z, 1e-3f);
    EXPECT_GT(mapa->node().position().y, p.y + 50);
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

// A mirror shows the bus from outside, where its body hides the cab: the mirror cameras
// (and the minimap, from above the roof) leave out the cab's layer, which holds the
// whole interior and nothing else, and still draw the rest of the bus (its flank, its
// wheels); the cab camera draws it all.
TEST_F(BusRigTest, TheMirrorsAndTheMinimapLeaveOutTheCabAndTheCabCameraDrawsIt) {
  auto draws = [](const motor::Camera& c, const motor::SceneObject& o) { return (c.culling_mask >> o.layer()) & 1; };
  for (std::size_t n = 0; n < busao::fleet::buses().size(); ++n) {
    const std::string bus = busao::fleet::file_name(n);
    SCOPED_TRACE(bus);
    motor::SceneObject& onibus = spawn(bus);
    frames(1);
    motor::SceneObject* interior = nullptr;
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Interior" && o->is_descendant_of(onibus)) interior = o;
    ASSERT_NE(interior, nullptr);
    std::vector<const motor::Camera*> outside;
    for (const Espelho* e : engine.world.find_components<Espelho>())
      outside.push_back(e->object().get_component<motor::Camera>());
    outside.push_back(engine.world.find("CameraMinimapa")->get_component<motor::Camera>());
    ASSERT_EQ(outside.size(), 4u);
    const motor::Camera* cab = nullptr;  // switched off until it is the shown one
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "CameraCabine" && o->is_descendant_of(onibus)) cab = o->get_component<motor::Camera>();
    ASSERT_NE(cab, nullptr);
    int cab_parts = 0, rest = 0;
    for (motor::MeshRenderer* r : engine.world.find_components<motor::MeshRenderer>()) {
      const motor::SceneObject& o = r->object();
      if (!o.is_descendant_of(onibus)) continue;
      const bool in_cab = &o == interior || o.is_descendant_of(*interior);
      EXPECT_EQ(o.layer() == Espelho::kCamadaDaCabine, in_cab) << o.name();
      EXPECT_TRUE(draws(*cab, o)) << o.name();
      for (const motor::Camera* c : outside)
        EXPECT_EQ(draws(*c, o), !in_cab) << c->object().name() << " and " << o.name();
      ++(in_cab ? cab_parts : rest);
    }
    EXPECT_GE(cab_parts, 4) << "the seat, the dashboard, the instruments and the steering wheel";
    EXPECT_GT(rest, cab_parts);
  }
}

// A knock shakes the camera the player looks through, whichever of the rig's it is:
// the same drive into a wall is run with the shake and without it, and the shown
// camera differs only while the shake lasts, then stands exactly where it would have.
TEST_F(BusRigTest, AKnockShakesTheShownCameraOfTheRigAndItSettlesBack) {
  const std::string bus = busao::fleet::file_name(0);
  for (const char* shown : {"CameraSeguir", "CameraCabine", "CameraOrbital"}) {
    SCOPED_TRACE(shown);
    std::vector<motor::Vec3> path[2];
    for (int run = 0; run < 2; ++run) {
      Linha* linha_p = nullptr;
      motor::SceneObject& onibus = spawn(bus, [&] {
        auto& parada = engine.world.create_object("Parada");
        parada.node().set_position({0, 0, 900});
        auto& linha_obj = engine.world.create_object("Linha");
        linha_p = &linha_obj.add_component<Linha>();
        linha_p->paradas = {&parada};
        linha_p->nomes = {"Longe"};
        linha_p->distancias_m = {900};
        auto& conducao = linha_obj.add_component<Conducao>();
        if (run == 1) conducao.tremor_maximo_m = 0;  // the same knock, no shake
        auto& muro = engine.world.create_object("Muro");
        muro.node().set_position({0, 1.5f, 20});
        muro.add_component<motor::BoxCollider>().size = {12, 3, 1};
      });
      Linha& linha = *linha_p;
      Cameras* rig = onibus.get_component_in_children<Cameras>();
      ASSERT_NE(rig, nullptr);
      frames(1);
      while (motor::Camera::main(engine.world)->object().name() != shown) {
        ASSERT_LT(rig->indice(), 6);
        rig->TeclaTrocarDeCamera();
      }
      auto* corpo = onibus.get_component<motor::RigidBody>();
      // Up to the wall at 8 m/s, then the driver holds the bus where it stopped.
      int until_knock = 0;
      while (linha.placar().colisoes() == 0 && until_knock++ < 300) {
        if (onibus.node().position().z < 10) corpo->set_velocity({0, corpo->velocity().y, 8});
        frames(1);
      }
      ASSERT_EQ(linha.placar().colisoes(), 1) << "the bus hit the wall";
      for (int i = 0; i < 100; ++i) {
        frames(1);
        path[run].push_back(motor::Camera::main(engine.world)->node().position());
      }
    }
    float during = 0, after = 0;
    for (std::size_t i = 0; i < path[0].size(); ++i) {
      const float d = motor::distance(path[0][i], path[1][i]);
      float& worst = i < 25 ? during : after;
      worst = std::max(worst, d);
    }
    EXPECT_GT(during, 0.02f) << "the shown camera shakes";
    EXPECT_LT(during, 0.26f) << "by no more than the shake's largest";
    EXPECT_LT(after, 1e-4f) << "and then stands where it would have stood without the knock";
  }
}

}  // namespace
}  // namespace busao::testing
