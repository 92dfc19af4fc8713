#pragma once
// A stand-in vehicle carrying the camera rig, loaded through the real scene loader,
// in the engine bundle (headless renderer, physics world) with a frame-by-frame
// input script.
//
// The vehicle ("bus", named "Onibus") stands at the origin looking along +z; each
// camera of a test is an object of its own, a child of the vehicle unless the test
// puts it at the root. Frames run at a fixed 0.02 s.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "game/cameras/cameras.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {

constexpr double kFrame = 0.02;  // seconds of real time per frame in these tests

/// What each coming frame's input poll feeds, one entry per frame.
struct ScriptedInput : motor::InputBackend {
  std::deque<std::function<void(motor::Input&)>> frames;
  void poll(motor::Input& input) override {
    if (frames.empty()) return;
    auto step = std::move(frames.front());
    frames.pop_front();
    if (step) step(input);
  }
};

/// One camera of the rig.
struct CamSetup {
  std::string id;
  std::string mode = "OlharParaOPlayer";
  motor::Vec3 position{0, 0, 0};
  motor::Vec3 rotation{0, 0, 0};
  bool on_vehicle = true;  ///< child of the vehicle; else a root object
  float volume = 1;
  bool has_camera = true;  ///< false: the entry names no camera
  std::string extra;       ///< more components of the camera object, each followed by a comma
  std::string camera = R"({ "type": "Camera" })";  ///< its Camera component
};

class RigFixture : public ::testing::Test {
 protected:
  RigFixture() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
    engine.input.set_backend(&script);
  }
  ~RigFixture() override {
    engine.world.clear();
    engine.input.set_backend(nullptr);
  }

  static std::string vec(motor::Vec3 v) {
    std::ostringstream o;
    o << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return o.str();
  }
  static std::string camera_object(const CamSetup& c) {
    return R"({ "id": ")" + c.id + R"(", "name": ")" + c.id + R"(", "position": )" + vec(c.position) +
           R"(, "rotation": )" + vec(c.rotation) + R"(, "components": [ )" + c.extra +
           c.camera + " ] }";
  }

  /// Loads the vehicle with a rig of `cams`; `settings` is the JSON of
  /// ConfiguracoesCameras ("" for the defaults); `extra` more root objects, each
  /// followed by a comma; `vehicle_children` more children of the vehicle, likewise.
  void load(const std::vector<CamSetup>& cams, const std::string& settings = "", const std::string& extra = "",
            const std::string& vehicle_children = "") {
    std::string entries, on_vehicle, roots;
    for (std::size_t i = 0; i < cams.size(); ++i) {
      const CamSetup& c = cams[i];
      std::ostringstream e;
      e << (i ? ", " : "") << R"({ "TipoDeRotacao": ")" << c.mode << R"(", "volume": )" << c.volume;
      if (c.has_camera) e << R"(, "_camera": { "ref": ")" << c.id << R"(" })";
      e << " }";
      entries += e.str();
      if (!c.has_camera) continue;
      (c.on_vehicle ? on_vehicle : roots) += camera_object(c) + ",";
    }
    on_vehicle += vehicle_children;
    if (!on_vehicle.empty() && on_vehicle.back() == ',') on_vehicle.pop_back();
    const std::string rig = R"({ "type": "Cameras", "cameras": [ )" + entries + " ]" +
                            (settings.empty() ? "" : R"(, "ConfiguracoesCameras": )" + settings) + " }";
    assets.write("scenes/rig.json", R"({ "name": "rig", "objects": [ )" + roots + extra +
                                        R"({ "id": "bus", "name": "Onibus", "tag": "Player", "components": [ )" + rig +
                                        R"( ], "children": [ )" + on_vehicle + " ] } ] }");
    engine.scenes.load_now("rig");
  }

  /// Runs `n` frames with no input.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  /// One frame whose input poll does `step` (keys, axes, pointer events).
  void frame_with(std::function<void(motor::Input&)> step) {
    script.frames.push_back(std::move(step));
    frames(1);
  }
  /// One frame in which the switching key goes down (and is let go after).
  void press_c() {
    frame_with([](motor::Input& in) { in.press(motor::Key::C); });
    frame_with([](motor::Input& in) { in.release(motor::Key::C); });
  }
  /// One frame with these motion and scroll axis values.
  void move(float h, float v, float w = 0) {
    frame_with([h, v, w](motor::Input& in) {
      if (h != 0) in.add_axis_delta(motor::Axis::MouseX, h);
      if (v != 0) in.add_axis_delta(motor::Axis::MouseY, v);
      if (w != 0) in.add_axis_delta(motor::Axis::MouseScrollWheel, w);
    });
  }

  motor::SceneObject& object(const std::string& name) {
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == name) return *o;
    ADD_FAILURE() << "no object " << name;
    throw std::runtime_error("no object " + name);
  }
  motor::SceneObject& bus() { return object("Onibus"); }
  Cameras& rig() { return *bus().get_component<Cameras>(); }
  motor::Node& cam(const std::string& id) { return object(id).node(); }
  /// Ids of the camera objects that are switched on, of those given.
  std::vector<std::string> shown(const std::vector<std::string>& ids) {
    std::vector<std::string> out;
    for (const auto& id : ids)
      if (object(id).active_self()) out.push_back(id);
    return out;
  }
  /// A field of the rig as its one declaration writes it.
  motor::Json field(const std::string& name) {
    const motor::FieldInfo* f = engine.catalog.find("Cameras")->field(name);
    if (!f) throw std::runtime_error("no field " + name);
    return f->write(rig());
  }

  TempAssets assets;
  Engine engine;  // with the physics world and the headless renderer
  motor::Renderer& renderer = engine.renderer;
  ScriptedInput script;
  std::vector<std::string> errors;
};

/// Degrees between the +z of a rotation and a direction.
inline float degrees_off(const motor::Quat& q, motor::Vec3 direction) {
  const motor::Vec3 f = q * motor::kForward;
  const float c = glm::dot(glm::normalize(f), glm::normalize(direction));
  return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

}  // namespace busao::testing
