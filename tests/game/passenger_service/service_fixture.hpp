#pragma once
// A small map scene for the passenger service: the controller, its HUD, a few stops
// and a stand-in vehicle tagged "Player", loaded through the real scene loader.
//
// Trigger entries are reported by hand (the world's body_entered dispatch with the
// entering object's collider), so each test says exactly who arrives when; the
// colliders are disabled so that a physics world, if the engine has one, reports
// nothing of its own. The walk into the volume with real physics is tested apart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/passenger_service/bus_stop_system.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "game/passenger_service/passenger.hpp"
#include "game/passenger_service/ui_controller.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {

constexpr double kFrame = 0.02;  // fixed frame time of these tests (s)

struct StopSetup {
  std::string id;
  std::string city;
  int min = 0, max = 0;  // queue size bounds
};

struct SceneSetup {
  std::vector<StopSetup> stops;
  bool controller = true;
  bool hud = true;
  /// The controller's arrayGo_busStops as JSON; empty: every stop in order.
  std::string stop_list;
  /// Extra root objects, JSON, each followed by a comma.
  std::string extra;
  /// The HUD's text_busStopText as the scene sets it (empty: left to the lookup).
  std::string button_text_ref = R"({ "ref": "rotulo" })";
};

/// The texts the feedback label was given, in order.
struct FeedbackNotes : motor::WorldObserver {
  std::vector<std::string>& out;
  explicit FeedbackNotes(std::vector<std::string>& o) : out(o) {}
  void note(std::string_view kind, const motor::SceneObject* o, std::string_view value) override {
    if (kind == "label" && o && o->name() == "Feedback") out.emplace_back(value);
  }
};

class ServiceFixture : public ::testing::Test {
 protected:
  ~ServiceFixture() override { engine.world.remove_observer(&observer); }
  ServiceFixture() : engine(assets.root()) {
    engine.world.add_observer(&observer);
    engine.world.log().set_quiet(true);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
    engine.world.random().seed(1);
    motor::register_physics_components(engine.catalog);
    assets.write("templates/figura.json", R"({ "name": "Passageiro", "tag": "Passenger",
      "components": [ { "type": "Passenger" },
                      { "type": "Animator", "parameters": [ { "name": "Speed" }, { "name": "Stop", "value": true } ],
                        "states": [ { "name": "Parado", "clip": { "length": 0, "tracks": [] } },
                                    { "name": "Andando", "clip": { "length": 1, "tracks": [] } } ],
                        "transitions": [ { "to": "Andando", "conditions": [ { "parameter": "Speed" } ] },
                                         { "to": "Parado", "conditions": [ { "parameter": "Stop" } ] } ] },
                      { "type": "BoxCollider", "enabled": false } ] })");
  }

  static std::string stop_json(const StopSetup& s) {
    std::ostringstream o;
    o << R"({ "id": ")" << s.id << R"(", "name": ")" << s.id << R"(", "components": [
           { "type": "BusStopSystem", "enum_city": ")" << s.city << R"(",
             "trans_passengerQueue": { "ref": ")" << s.id << R"(_fila" },
             "i_numeroMinimoDePassageiros": )" << s.min << R"(, "i_numeroMaximoDePassageiros": )" << s.max << R"(,
             "go_passengerPrefab": { "template": "figura" } } ],
         "children": [ { "id": ")" << s.id << R"(_base", "name": ")" << s.id << R"(_base", "children": [ { "id": ")" << s.id << R"(_fila", "name": ")" << s.id << R"(_fila" } ] } ] },)";
    return o.str();
  }

  void load(const SceneSetup& setup) {
    std::string list = setup.stop_list;
    if (list.empty()) {
      list = "[";
      for (std::size_t i = 0; i < setup.stops.size(); ++i)
        list += std::string(i ? ", " : "") + R"({ "ref": ")" + setup.stops[i].id + R"(" })";
      list += "]";
    }
    std::string objects;
    if (setup.controller)
      objects += R"({ "id": "gc", "name": "GameController", "components": [ { "type": "GameController", "arrayGo_busStops": )" +
                 list + " } ] },";
    if (setup.hud)
      objects += R"({ "id": "hudobj", "name": "UiController",
        "components": [ { "type": "UiController", "go_hud": { "ref": "painel" }, "go_busStopButton": { "ref": "botao" },
                          "text_busStopText": )" + (setup.button_text_ref.empty() ? "null" : setup.button_text_ref) + R"(,
                          "text_passengersOnBoard": { "ref": "contador" }, "text_feedback": { "ref": "feedback" } } ],
        "children": [ { "id": "canvas", "components": [ { "type": "Canvas" } ], "children": [
          { "id": "painel", "name": "Painel", "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
                                                              { "type": "Panel" } ], "children": [
            { "id": "botao", "name": "BotaoParada",
              "components": [ { "type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "offset": [-20, -20], "size": [240, 90] },
                              { "type": "Image" },
                              { "type": "Button", "on_click": [ { "ref": "hudobj", "component": "UiController", "call": "BusDoorButton" } ] } ],
              "children": [ { "id": "rotulo", "name": "Rotulo", "components": [ { "type": "Label", "text": "?" } ] } ] },
            { "id": "contador", "name": "Contador", "components": [ { "type": "Label", "text": "?" } ] },
            { "id": "feedback", "name": "Feedback", "components": [ { "type": "Label", "text": "?" } ] } ] } ] } ] },)";
    for (const auto& s : setup.stops) objects += stop_json(s);
    objects += setup.extra;
    objects += R"({ "id": "bus", "name": "Onibus", "tag": "Player", "components": [ { "type": "BoxCollider", "enabled": false } ] })";
    assets.write("scenes/servico.json", R"({ "name": "servico", "objects": [)" + objects + "] }");
    engine.scenes.load_now("servico");
    frames(1);  // every component has its first frame
    feedback_notes.clear();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

  motor::SceneObject& object(const std::string& name) {
    motor::SceneObject* o = engine.world.find(name);
    if (!o)
      for (auto* any : engine.world.objects())
        if (any->name() == name) o = any;
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  GameController& controller() { return *object("GameController").get_component<GameController>(); }
  UiController& hud() { return *object("UiController").get_component<UiController>(); }
  BusStopSystem& stop(const std::string& id) { return *object(id).get_component<BusStopSystem>(); }

  /// The figures of a stop's queue that are still there (not removed this frame).
  std::vector<motor::SceneObject*> queue(const std::string& id) {
    std::vector<motor::SceneObject*> out;
    for (auto* child : object(id + "_fila").children())
      if (!child->removal_pending()) out.push_back(child);
    return out;
  }
  int walking(const std::string& id) {
    int n = 0;
    for (auto* f : queue(id))
      if (auto* p = f->get_component<Passenger>()) n += p->IsMoving() ? 1 : 0;
    return n;
  }

  void enter(const std::string& stop_id, motor::SceneObject& who) {
    engine.world.dispatch_body_entered(object(stop_id), *who.get_component<motor::Collider>());
  }
  void leave(const std::string& stop_id, motor::SceneObject& who) {
    engine.world.dispatch_body_left(object(stop_id), *who.get_component<motor::Collider>());
  }
  void arrive(const std::string& stop_id) { enter(stop_id, object("Onibus")); }
  void depart(const std::string& stop_id) { leave(stop_id, object("Onibus")); }
  /// The first n figures of the queue reach the stop's volume, in queue order.
  void board(const std::string& stop_id, int n) {
    auto figures = queue(stop_id);
    for (int i = 0; i < n && i < static_cast<int>(figures.size()); ++i) enter(stop_id, *figures[i]);
  }
  /// Clicks the stop button as the player would (false when it cannot be clicked).
  bool press() { return object("BotaoParada").get_component<motor::Button>()->click(); }
  /// Puts `n` passengers on board attributed to the current stop.
  void put_on_board(int n) {
    for (int i = 0; i < n; ++i) controller().IncreasePassengerOnBoard();
  }

  // What the player sees.
  std::string counter() { return object("Contador").get_component<motor::Label>()->get_text(); }
  std::string button_label() { return object("Rotulo").get_component<motor::Label>()->get_text(); }
  bool button_shown() { return object("BotaoParada").active_in_hierarchy(); }
  std::string feedback() { return object("Feedback").get_component<motor::Label>()->get_text(); }
  bool feedback_shown() { return object("Feedback").active_in_hierarchy(); }

  /// A component's field as samples and the trace read it.
  template <class T>
  motor::Json field(T& component, const std::string& name) {
    const auto* entry = engine.catalog.find(component.type());
    const auto* f = entry ? entry->field(name) : nullptr;
    EXPECT_NE(f, nullptr) << name;
    return f ? f->write(component) : motor::Json();
  }
  std::vector<int> origins() { return field(controller(), "arrayI_passengersOrigin").template get<std::vector<int>>(); }
  int on_board() { return controller().GetPassengersOnBoard(); }

  // Declared before the engine, so that they outlive what it says while it shuts down.
  TempAssets assets;
  std::vector<std::string> errors;
  std::vector<std::string> feedback_notes;
  FeedbackNotes observer{feedback_notes};
  Engine engine;
};

}  // namespace busao::testing
