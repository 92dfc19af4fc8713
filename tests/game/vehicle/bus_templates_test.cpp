#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "engine/anim/animator.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/driving/steering_wheel.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/wheel.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/light.hpp"
#include "game/vehicle/bus_spawn_point.hpp"
#include "game/vehicle/controlarcarro.hpp"
#include "game/vehicle/luzes.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"
#include "tools/bus_fleet.hpp"

namespace busao::testing {
namespace {

using motor::Key;
namespace fs = std::filesystem;

/// Every bus of the fleet, in carousel order.
int fleet_size() { return static_cast<int>(fleet::buses().size()); }

/// The real assets folder, where the buses live.
class BusTemplates : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;
  BusTemplates() : engine(BUSAO_SOURCE_ASSETS) {
    engine.world.log().set_quiet(true);
    engine.input.set_backend(&keys);
  }
  ~BusTemplates() override { engine.input.set_backend(nullptr); }

  /// Flat ground and bus N on it, its wheels just touching at their rest length.
  void load_bus(int n) {
    const fleet::Bus& figures = fleet::buses()[static_cast<std::size_t>(n)];
    const float ride = figures.cg_height + figures.static_sag + 0.01f;
    scene_.write("scenes/onibus.json", R"({ "objects": [
        { "id": "chao", "name": "Chao", "position": [0, -0.5, 0],
          "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
        { "id": "bus", "template": ")" + fleet::file_name(static_cast<std::size_t>(n)) + R"(", "position": [0, )" + std::to_string(ride) +
                                                 R"(, 0] } ] })");
    engine.scenes.load_now((scene_.root() / "scenes/onibus.json").string());
    // The body's behaviour needs no camera, and each mirror reads its picture back
    // every frame, which costs far more than the rest of these tests.
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Cameras" && o->parent() == &bus()) o->set_active(false);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  void tap(Key key) {
    keys.press(key);
    frames(1);
    keys.release(key);
  }
  motor::SceneObject& bus() { return *engine.world.find_with_tag("Player"); }
  motor::SceneObject& part(const std::string& name) {
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == name && o->is_descendant_of(bus())) return *o;
    throw std::runtime_error("the bus has no " + name);
  }
  /// A point of `object`'s own axes, in the bus's axes.
  motor::Vec3 in_bus(motor::SceneObject& object, motor::Vec3 local) {
    return bus().node().inverse_transform_point(object.node().transform_point(local));
  }

  TempAssets scene_;
  Engine engine;
  KeyFeed keys;
};

TEST_F(BusTemplates, EveryModelFileLoadsBackWithItsNamedNodes) {
  const std::pair<const char*, std::set<std::string>> files[] = {
      {"carroceria.gltf", {"Carroceria", "Casco", "Interior", "BancoMotorista", "Volante", "Painel"}},
      {"vidros.gltf", {"Vidros"}},
      {"porta_frente.gltf", {"PortaFrente", "Moldura"}},
      {"porta_frente_vidro.gltf", {"Vidro"}},
      {"porta_meio.gltf", {"PortaMeio", "Moldura"}},
      {"porta_meio_vidro.gltf", {"Vidro"}},
      {"bagageiro_1.gltf", {"Bagageiro1", "Tampa"}},
      {"bagageiro_2.gltf", {"Bagageiro2", "Tampa"}},
      {"roda.gltf", {"Roda", "Pneu", "Aro"}},
  };
  for (int n = 0; n < fleet_size(); ++n)
    for (const auto& [file, names] : files) {
      const fs::path path = fs::path(BUSAO_SOURCE_ASSETS) / "models" / fleet::file_name(static_cast<std::size_t>(n)) / file;
      std::shared_ptr<motor::GltfModel> model;
      ASSERT_NO_THROW(model = motor::GltfModel::load_file(path)) << path;
      std::set<std::string> found;
      for (const auto& node : model->nodes) found.insert(node.name);
      for (const auto& name : names) EXPECT_TRUE(found.count(name)) << path << " lacks node " << name;
      ASSERT_EQ(model->roots.size(), 1u) << path;
      for (const auto& mesh : model->meshes) {
        EXPECT_GT(mesh.mesh->indices.size(), 0u) << path;
        EXPECT_EQ(mesh.mesh->indices.size() % 3, 0u) << path;
      }
    }
}

TEST_F(BusTemplates, TheGeneratorWritesTheCheckedInFiles) {
  TempAssets out;
  const std::string command = std::string(BUSAO_MAKE_BUSES) + " " + out.root().string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out.root())) {
    if (!entry.is_regular_file() || entry.path().filename() == "build.json") continue;
    const fs::path relative = fs::relative(entry.path(), out.root());
    EXPECT_EQ(bytes(entry.path()), bytes(fs::path(BUSAO_SOURCE_ASSETS) / relative))
        << relative << " differs from the generator's output: run the `buses` target";
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

TEST_F(BusTemplates, EachBusIsThePlayersVehicleWithItsOwnMassAndSize) {
  std::set<float> masses;
  std::set<std::tuple<float, float, float>> sizes;  // the body's collider is the size of the bus
  for (int n = 0; n < fleet_size(); ++n) {
    load_bus(n);
    motor::SceneObject* player = engine.world.find_with_tag("Player");
    ASSERT_NE(player, nullptr) << "bus " << n;
    frames(1);
    masses.insert(player->get_component<motor::RigidBody>()->mass);
    const auto* drive = player->get_component<controlarcarro>();
    ASSERT_NE(drive, nullptr);
    const std::size_t wheel_count = 2 * static_cast<std::size_t>(fleet::buses()[static_cast<std::size_t>(n)].axle_count);
    EXPECT_EQ(drive->wc_rodas.size(), wheel_count) << "bus " << n;
    EXPECT_EQ(drive->rodas.size(), wheel_count) << "bus " << n;
    EXPECT_EQ(player->get_component<motor::RigidBody>()->mass, drive->pesoCarro) << "bus " << n;
    for (const char* type : {"Luzes", "LIGHTLUZALTA", "radio", "AR", "AbrirPortaM", "AbrirPortaP", "AbrirBaga1",
                             "AbrirBaga2", "BusDrive"}) {
      const motor::CatalogEntry* entry = engine.catalog.find(type);
      ASSERT_NE(entry, nullptr) << type;
      bool found = false;
      for (const auto& c : player->components()) found = found || &c->type() == entry->type;
      EXPECT_TRUE(found) << "bus " << n << " lacks " << type;
    }
    const motor::Vec3 size = player->get_component<motor::BoxCollider>()->size;
    sizes.insert({size.x, size.y, size.z});
  }
  EXPECT_EQ(masses.size(), fleet::buses().size()) << "every bus weighs its own";
  EXPECT_EQ(sizes.size(), fleet::buses().size()) << "every bus has its own dimensions";
}

TEST_F(BusTemplates, EachBusSettlesOnItsWheelsAndTheWheelModelsFollow) {
  for (int n = 0; n < fleet_size(); ++n) {
    load_bus(n);
    frames(180);
    const auto* drive = bus().get_component<controlarcarro>();
    for (std::size_t i = 0; i < drive->wc_rodas.size(); ++i) {
      const motor::Wheel& w = *drive->wc_rodas[i];
      EXPECT_TRUE(w.is_grounded()) << "bus " << n << " wheel " << i;
      EXPECT_NEAR(w.world_position().y, w.radius, 0.05f) << "bus " << n << " wheel " << i << " sits on the ground";
      EXPECT_NEAR(glm::distance(drive->rodas[i]->node().position(), w.world_position()), 0, 1e-4f)
          << "bus " << n << " wheel model " << i;
    }
    EXPECT_LT(glm::length(bus().get_component<motor::RigidBody>()->velocity()), 0.05f) << "bus " << n << " at rest";
    // The driving figures were measured with the centre of mass at this height: a
    // template whose wheels or springs drifted from the fleet's would stand elsewhere.
    EXPECT_NEAR(bus().node().position().y, fleet::buses()[static_cast<std::size_t>(n)].cg_height, 0.02f)
        << "bus " << n << " stands at its laden ride height";
  }
}

/// Whether the segment from `a` to `b` crosses the triangle (p0, p1, p2).
bool segment_hits(motor::Vec3 a, motor::Vec3 b, motor::Vec3 p0, motor::Vec3 p1, motor::Vec3 p2) {
  const motor::Vec3 d = b - a, e1 = p1 - p0, e2 = p2 - p0;
  const motor::Vec3 q = glm::cross(d, e2);
  const float det = glm::dot(e1, q);
  if (std::abs(det) < 1e-9f) return false;
  const motor::Vec3 s = a - p0;
  const float u = glm::dot(s, q) / det;
  const motor::Vec3 r = glm::cross(s, e1);
  const float v = glm::dot(d, r) / det, t = glm::dot(e2, r) / det;
  return u >= 0 && v >= 0 && u + v <= 1 && t > 0 && t < 1;
}

TEST_F(BusTemplates, FromTheCabTheDriverSeesEveryMirrorThroughTheGlass) {
  for (int n = 0; n < fleet_size(); ++n) {
    load_bus(n);
    motor::SceneObject& cab = part("CameraCabine");
    const motor::Vec3 eye = cab.node().position();
    // The eye is inside the body on the driver's (left) side, behind the windscreen.
    const motor::Vec3 in_body = in_bus(cab, {0, 0, 0});
    const auto* collider = bus().get_component<motor::BoxCollider>();
    const motor::Vec3 lo = collider->center - collider->size * 0.5f, hi = collider->center + collider->size * 0.5f;
    EXPECT_TRUE(in_body.x > lo.x && in_body.x < 0 && in_body.y > lo.y && in_body.y < hi.y && in_body.z < hi.z - 0.5f)
        << "bus " << n;

    // The shell's triangles in the world.
    motor::SceneObject& casco = part("Casco");
    const motor::Mesh& shell = *casco.get_component<motor::MeshHolder>()->shared_mesh();
    std::vector<motor::Vec3> world;
    for (const motor::Vec3& p : shell.positions) world.push_back(casco.node().transform_point(p));

    const float fov = cab.get_component<motor::Camera>()->field_of_view;
    const float half_v = glm::radians(fov / 2), half_h = std::atan(std::tan(half_v) * 16.0f / 9.0f);
    for (const char* name : {"EspelhoEsquerdo", "EspelhoDireito", "EspelhoPorta"}) {
      const motor::Vec3 glass = part(name).node().position();
      bool blocked = false;
      for (std::size_t i = 0; i + 2 < shell.indices.size() && !blocked; i += 3)
        blocked = segment_hits(eye, glass, world[shell.indices[i]], world[shell.indices[i + 1]],
                               world[shell.indices[i + 2]]);
      EXPECT_FALSE(blocked) << "bus " << n << ": a wall hides " << name << " from the driver";
      // And it is in the picture with the view at rest, not only after turning.
      const motor::Vec3 local = cab.node().inverse_transform_point(glass);
      ASSERT_GT(local.z, 0) << "bus " << n << " " << name;
      EXPECT_LT(std::abs(std::atan2(local.x, local.z)), half_h) << "bus " << n << " " << name;
      EXPECT_LT(std::abs(std::atan2(local.y, local.z)), half_v) << "bus " << n << " " << name;
    }
  }
}

struct OpeningCase {
  Key key;
  const char* part;
  const char* parameter;
  motor::Vec3 far_point;  // a point of the moving leaf, in its hinge's axes, that swings out
};

TEST_F(BusTemplates, DoorsAndCompartmentsReallyOpenAndClose) {
  const OpeningCase cases[] = {
      {Key::Alpha7, "PortaFrente", "AbrirPortaM", {0, 1.0f, -0.8f}},
      {Key::Alpha9, "PortaMeio", "AbrirPortaP", {0, 1.0f, -0.8f}},
      {Key::Alpha0, "Bagageiro1", "AbrirBaga1", {0, -0.4f, 0}},
      {Key::Alpha8, "Bagageiro2", "AbrirBaga2", {0, -0.4f, 0}},
  };
  for (int n = 0; n < fleet_size(); ++n) {
    load_bus(n);
    frames(60);
    for (const auto& c : cases) {
      motor::SceneObject& hinge = part(c.part);
      const motor::Vec3 closed = in_bus(hinge, c.far_point);
      tap(c.key);
      EXPECT_TRUE(hinge.get_component<motor::Animator>()->get_bool(c.parameter));
      frames(90);
      const motor::Vec3 open = in_bus(hinge, c.far_point);
      EXPECT_GT(open.x - closed.x, 0.3f) << "bus " << n << " " << c.part << " swings out to the right";
      tap(c.key);
      frames(90);
      EXPECT_NEAR(glm::distance(in_bus(hinge, c.far_point), closed), 0, 1e-3f) << "bus " << n << " " << c.part;
    }
  }
}

TEST_F(BusTemplates, LampsGlowAndCastLightWhenSwitchedOn) {
  load_bus(0);
  frames(2);
  const auto& luzes = *bus().get_component<Luzes>();
  for (motor::SceneObject* lamp : {luzes.LuzesNormais.get(), luzes.Luzalta.get(), luzes.LuzFreio.get(),
                                   luzes.LuzPiscaEsq.get(), luzes.LuzPiscaDir.get(), luzes.Luzcabine.get()}) {
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->active_self()) << lamp->name() << " starts off";
    std::vector<motor::Light*> lights;
    lamp->collect_components_in_children(lights, true);
    EXPECT_FALSE(lights.empty()) << lamp->name();
  }
  tap(Key::L);
  frames(1);
  EXPECT_TRUE(luzes.LuzesNormais->active_in_hierarchy());
  std::vector<motor::Light*> lights;
  luzes.LuzesNormais->collect_components_in_children(lights);
  ASSERT_EQ(lights.size(), 2u);
  for (motor::Light* l : lights) {
    EXPECT_EQ(l->kind, motor::LightKind::Spot);
    EXPECT_GT(glm::dot(l->node().forward(), bus().node().forward()), 0.99f) << "headlights look ahead";
  }
}

TEST_F(BusTemplates, TheCabsSteeringWheelTurnsOnItsColumnWithTheSteeringAndComesBack) {
  for (int n : {0, 3}) {  // a city bus, and the double decker's lower cab
    load_bus(n);
    frames(2);
    motor::SceneObject& wheel = part("Volante");
    const auto& turner = *bus().get_component<motor::SteeringWheel>();
    auto* drive = bus().get_component<motor::BusDrive>();
    const float radius = 0.22f;
    const motor::Vec3 top{0, radius, 0};  // the rim's far edge, straight ahead of the driver
    const motor::Vec3 centre_at_rest = in_bus(wheel, {}), top_at_rest = in_bus(wheel, top);
    drive->set_driver_inputs(0, 0, 1);
    frames(3);
    const float turned = drive->steer_degrees() * turner.ratio;
    ASSERT_GT(turned, 10) << "bus " << n << " steers right";
    ASSERT_LT(turned, 90);
    EXPECT_NEAR(glm::distance(in_bus(wheel, {}), centre_at_rest), 0, 1e-4f) << "bus " << n << ": it turns on its column";
    EXPECT_NEAR(in_bus(wheel, top).x - top_at_rest.x, radius * std::sin(glm::radians(turned)), 2e-3f)
        << "bus " << n << ": the rim's top goes right with a right turn, by the steering box's ratio";
    drive->set_driver_inputs(0, 0, -1);
    frames(8);  // a little past the centre: a quarter turn or so of the wheel
    ASSERT_LT(drive->steer_degrees(), 0);
    EXPECT_LT(in_bus(wheel, top).x, top_at_rest.x - 0.05f) << "bus " << n << ": and left with a left turn";
    drive->set_driver_inputs(0, 0, 0);
    frames(120);
    EXPECT_NEAR(glm::distance(in_bus(wheel, top), top_at_rest), 0, 2e-3f) << "bus " << n << ": back at the centre";
  }
}

TEST_F(BusTemplates, TheTestTrackOffersEveryBusOfTheFleetInCarouselOrder) {
  engine.scenes.load_now("test_track");
  const BusSpawnPoint* spawn = nullptr;
  for (motor::SceneObject* o : engine.world.objects())
    if (auto* s = o->get_component<BusSpawnPoint>()) spawn = s;
  ASSERT_NE(spawn, nullptr);
  ASSERT_EQ(spawn->onibus.size(), fleet::buses().size()) << "a bus of the fleet the test track cannot place";
  for (std::size_t i = 0; i < spawn->onibus.size(); ++i) {
    ASSERT_NE(spawn->onibus[i], nullptr);
    EXPECT_EQ(spawn->onibus[i]->name(), fleet::file_name(i)) << "carousel entry " << i;
  }
}

TEST_F(BusTemplates, TheTestTrackPlacesTheBusTheCommandLineChose) {
  auto length_of_player = [this] {
    motor::SceneObject* player = engine.world.find_with_tag("Player");
    return player ? player->get_component<motor::BoxCollider>()->size.z : 0.0f;
  };
  std::set<float> lengths;
  struct Restore {
    ~Restore() { BusSpawnPoint::command_line_bus = -1; }
  } restore;
  for (const int n : {-1, 4, 2}) {
    BusSpawnPoint::command_line_bus = n;
    engine.scenes.load_now("test_track");
    EXPECT_EQ(engine.world.find_all_with_tag("Player").size(), 1u) << "--bus " << n;
    EXPECT_NE(engine.world.find("CarroDeTrafego"), nullptr);
    EXPECT_EQ(engine.world.find_all_with_tag("Player").front()->node().position().y, 1.8f);
    lengths.insert(length_of_player());
  }
  EXPECT_EQ(lengths.size(), 3u) << "the scene's own bus 0, then buses 4 and 2";

  std::vector<std::string> errors;
  const int listener = engine.world.log().add_listener([&](const motor::LogLine& l) {
    if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
  });
  BusSpawnPoint::command_line_bus = 9;  // the command line refuses it; a scene may still ask
  engine.scenes.load_now("test_track");
  EXPECT_EQ(engine.world.find_with_tag("Player"), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no bus 9"), std::string::npos) << errors[0];
  engine.world.log().remove_listener(listener);
}

}  // namespace
}  // namespace busao::testing
