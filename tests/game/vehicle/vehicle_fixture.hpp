#pragma once
// A small world for the vehicle's components: a scene written by the test, the real
// frame loop stepped with a fixed frame time, and keys pressed and released through
// motor::Input the way a keyboard backend would.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/input/input.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {

/// Hands queued key changes to the input at its next poll, as a keyboard would.
class KeyFeed : public motor::InputBackend {
 public:
  void press(motor::Key key) { changes_.push_back({key, true}); }
  void release(motor::Key key) { changes_.push_back({key, false}); }
  void poll(motor::Input& input) override {
    for (const auto& c : changes_) c.down ? input.press(c.key) : input.release(c.key);
    changes_.clear();
  }

 private:
  struct Change {
    motor::Key key;
    bool down;
  };
  std::vector<Change> changes_;
};

class VehicleWorld : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  VehicleWorld() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.input.set_backend(&keys);
  }
  ~VehicleWorld() override { engine.input.set_backend(nullptr); }

  /// Loads a scene made of `objects` (the JSON of a list of objects).
  void load(const std::string& objects) {
    assets.write("scenes/vehicle_test.json", R"({ "objects": )" + objects + " }");
    engine.scenes.load_now("vehicle_test");
  }
  void frame() { engine.world.run_frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  /// One frame in which `key` goes down; it is released at the start of the next.
  void tap(motor::Key key) {
    keys.press(key);
    frame();
    keys.release(key);
  }
  /// One frame in which every key of `pressed` goes down together.
  void tap_together(const std::vector<motor::Key>& pressed) {
    for (motor::Key k : pressed) keys.press(k);
    frame();
    for (motor::Key k : pressed) keys.release(k);
  }

  motor::SceneObject& object(const std::string& name) {
    motor::SceneObject* o = nullptr;
    for (motor::SceneObject* candidate : engine.world.objects())
      if (candidate->name() == name) o = candidate;
    if (!o) throw std::runtime_error("no object named " + name);
    return *o;
  }
  bool lit(const std::string& name) { return object(name).active_self(); }

  template <class T>
  T& component(const std::string& object_name) {
    T* c = object(object_name).get_component<T>();
    if (!c) throw std::runtime_error("no such component on " + object_name);
    return *c;
  }
  /// A field's value as the scene format writes it (private fields included).
  template <class T>
  motor::Json field(const T& c, const std::string& name) {
    const motor::CatalogEntry* entry = engine.catalog.find(c.type());
    if (!entry || !entry->field(name)) throw std::runtime_error("no field " + name);
    return entry->field(name)->write(c);
  }
  /// Calls a public operation the way an on-screen button does.
  void press_button(motor::Component& c, const std::string& operation) {
    const motor::CatalogEntry* entry = engine.catalog.find(c.type());
    ASSERT_NE(entry, nullptr);
    const motor::OperationInfo* op = entry->operation(operation);
    ASSERT_NE(op, nullptr) << operation;
    motor::LoadContext cx;
    op->bind(c, nullptr, cx)();
  }

  TempAssets assets;
  Engine engine;
  KeyFeed keys;
};

}  // namespace busao::testing
