#include "app/script.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "engine/core/clickable.hpp"
#include "engine/input/axes.hpp"
#include "engine/scene/json_file.hpp"

namespace busao {
namespace {

using nlohmann::json;
using Fail = std::function<void(const std::string&)>;

std::string shown(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

/// A number a float holds: 1e39 would be infinity, a pose of NaN.
bool is_float(const json& v) {
  return v.is_number() && std::abs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}
bool is_pixel(const json& v) { return v.is_array() && v.size() == 2 && is_float(v[0]) && is_float(v[1]); }
bool is_vec3(const json& v) { return v.is_array() && v.size() == 3 && is_float(v[0]) && is_float(v[1]) && is_float(v[2]); }
bool is_text(const json& v) { return v.is_string() && !v.get<std::string>().empty(); }

void check_key(const std::string& action, const json& v, const Fail& fail) {
  if (!v.is_string()) fail("\"" + action + "\" needs a key name as text, got " + shown(v));
  if (!motor::key_from_name(v.get<std::string>()))
    fail("unknown key " + shown(v) + " in \"" + action + "\" (names as \"W\", \"1\", \"Space\", \"Left\", \"F1\")");
}

void check_only(const json& object, const std::string& what, std::initializer_list<const char*> keys, const Fail& fail) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      fail("\"" + what + "\" has no key \"" + it.key() + "\"");
}

void check_call(const json& v, const Fail& fail) {
  if (!v.is_object()) fail("\"call\" needs {\"object\", \"component\", \"operation\"[, \"arg\"]}, got " + shown(v));
  check_only(v, "call", {"object", "component", "operation", "arg"}, fail);
  for (const char* k : {"object", "component", "operation"})
    if (!v.contains(k) || !is_text(v[k])) fail(std::string("\"call\" needs \"") + k + "\" as text");
}

void check_place(const json& v, const Fail& fail) {
  if (!v.is_object()) fail("\"place\" needs {\"object\": name, \"position\": [x, y, z], \"rotation\": [x, y, z]}, got " + shown(v));
  check_only(v, "place", {"object", "position", "rotation"}, fail);
  if (!v.contains("object") || !is_text(v["object"])) fail("\"place\" needs \"object\" as text");
  if (!v.contains("position") && !v.contains("rotation")) fail("\"place\" needs \"position\" or \"rotation\"");
  for (const char* k : {"position", "rotation"})
    if (v.contains(k) && !is_vec3(v[k])) fail(std::string("\"place\" needs \"") + k + "\" as [x, y, z], got " + shown(v[k]));
}

void check_sample(const json& v, const Fail& fail) {
  const json list = v.is_array() ? v : json::array({v});
  if (list.empty()) fail("\"sample\" needs at least one {\"object\", \"value\"}");
  for (const auto& s : list) {
    if (!s.is_object()) fail("\"sample\" needs {\"object\": name[, \"component\": type], \"value\": name}, got " + shown(s));
    check_only(s, "sample", {"object", "component", "value"}, fail);
    if (!s.contains("object") || !is_text(s["object"])) fail("\"sample\" needs \"object\" as text");
    if (s.contains("component") && !is_text(s["component"])) fail("\"sample\" needs \"component\" as text");
    if (s.contains("value") && !is_text(s["value"])) fail("\"sample\" needs \"value\" as text");
    if (!s.contains("component")) {
      const std::string value = s.value("value", "position");
      if (value != "position" && value != "rotation" && value != "active")
        fail("\"sample\" of an object's \"" + value +
             "\" needs \"component\" (an object itself has position, rotation and active)");
    }
  }
}

void check_drag(const json& v, const Fail& fail) {
  if (!v.is_array() || v.size() < 2 || !std::all_of(v.begin(), v.end(), is_pixel))
    fail("\"drag\" needs a path of at least two screen pixels [[x, y], [x, y], ...], got " + shown(v));
}

/// One action: the shape of its value and the keys that may stand beside it.
struct Shape {
  std::function<void(const json&, const Fail&)> check;
  std::vector<const char*> beside;    // keys allowed beside "at" and the action
  std::vector<const char*> required;  // of those, the ones it needs
};

const std::map<std::string, Shape>& shapes() {
  static const std::map<std::string, Shape> table = {
      {"key_down", {[](const json& v, const Fail& f) { check_key("key_down", v, f); }, {}, {}}},
      {"key_up", {[](const json& v, const Fail& f) { check_key("key_up", v, f); }, {}, {}}},
      {"key_tap", {[](const json& v, const Fail& f) { check_key("key_tap", v, f); }, {}, {}}},
      {"axis",
       {[](const json& v, const Fail& f) {
          if (!is_text(v)) f("\"axis\" needs an axis name as text, got " + shown(v));
          if (!motor::axis_from_name(v.get<std::string>()))
            f("unknown axis " + shown(v) + " (the axes: " + motor::axis_names() + ")");
        },
        {"value"},
        {"value"}}},
      {"click",
       {[](const json& v, const Fail& f) {
          if (!is_text(v)) f("\"click\" needs the name of a button's object as text, got " + shown(v));
        },
        {},
        {}}},
      {"tap",
       {[](const json& v, const Fail& f) {
          if (!is_pixel(v)) f("\"tap\" needs a screen pixel [x, y], got " + shown(v));
        },
        {"finger"},
        {}}},
      {"hold",
       {[](const json& v, const Fail& f) {
          if (!is_pixel(v)) f("\"hold\" needs a screen pixel [x, y], got " + shown(v));
        },
        {"for", "finger"},
        {"for"}}},
      {"drag", {check_drag, {"for", "stay", "finger"}, {"for"}}},
      {"call", {check_call, {}, {}}},
      {"place", {check_place, {}, {}}},
      {"sample", {check_sample, {"every"}, {}}},
      {"screenshot",
       {[](const json& v, const Fail& f) {
          if (!is_text(v)) f("\"screenshot\" needs a file name as text, got " + shown(v));
        },
        {},
        {}}},
      {"autopilot",
       {[](const json& v, const Fail& f) {
          if (!v.is_boolean()) f("\"autopilot\" needs true (take the wheel) or false (let go), got " + shown(v));
        },
        {"cruise_kmh"},
        {}}},
      {"quit",
       {[](const json& v, const Fail& f) {
          if (!v.is_boolean()) f("\"quit\" needs true or false, got " + shown(v));
        },
        {},
        {}}},
  };
  return table;
}

/// The keys that stand beside an action, and what each must hold.
void check_beside(const std::string& key, const json& v, const Fail& fail) {
  const bool number = is_float(v);
  if (key == "value" && !number) fail("\"value\" needs a number, got " + shown(v));
  if ((key == "every" || key == "stay") && !(number && v.get<double>() >= 0))
    fail("\"" + key + "\" needs seconds, at least 0, got " + shown(v));
  if (key == "for" && !(number && v.get<double>() > 0)) fail("\"for\" needs seconds, above 0, got " + shown(v));
  if (key == "cruise_kmh" && !(number && v.get<double>() >= 5 && v.get<double>() <= 90))
    fail("\"cruise_kmh\" needs km/h, 5 to 90, got " + shown(v));
  if (key == "finger" && !(v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 100))
    fail("\"finger\" needs a whole number 0..99 (0 is the mouse), got " + shown(v));
}

std::string action_names() {
  std::string names;
  for (const auto& [name, shape] : shapes()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

motor::Vec2 pixel(const json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

/// How long an action keeps its finger down, in seconds (0 for a tap).
double finger_time(const std::string& name, const json& body) {
  if (name == "hold") return body["for"].get<double>();
  if (name == "drag") return body["for"].get<double>() + body.value("stay", 0.0);
  return 0;
}

}  // namespace

Script Script::read(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw motor::SceneError(file + ": is a folder, not a script");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw motor::SceneError(file + ": cannot read the script");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw motor::SceneError(file + ": cannot read the script");
  return parse(text.str(), file);
}

Script Script::parse(const std::string& text, const std::string& shown_name) {
  Script script;
  script.file_ = shown_name;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const Fail fail = [&](const std::string& what) {
      throw motor::SceneError(shown_name + ":" + std::to_string(number) + ": " + what);
    };
    json body;
    try {
      body = motor::parse_json_text(line, shown_name);
    } catch (const motor::JsonTextError& e) {
      fail("not a JSON object: " + e.reason() + " (column " + std::to_string(e.column()) + ")");
    }
    if (!body.is_object()) fail("not a JSON object: " + shown(body));
    if (!body.contains("at")) fail("each line needs \"at\": seconds of game time");
    if (!body["at"].is_number() || !std::isfinite(body["at"].get<double>()) || body["at"].get<double>() < 0)
      fail("\"at\" needs seconds of game time, at least 0, got " + shown(body["at"]));
    std::string action;
    for (auto it = body.begin(); it != body.end(); ++it) {
      if (!shapes().contains(it.key())) continue;
      if (!action.empty()) fail("each line holds exactly one action, not \"" + action + "\" and \"" + it.key() + "\"");
      action = it.key();
    }
    if (action.empty()) {
      for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "at") fail("unknown action \"" + it.key() + "\" (one of: " + action_names() + ")");
      fail("a line needs an action beside \"at\" (one of: " + action_names() + ")");
    }
    const Shape& shape = shapes().at(action);
    try {
      shape.check(body[action], fail);
      for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() == "at" || it.key() == action) continue;
        if (std::none_of(shape.beside.begin(), shape.beside.end(), [&](const char* k) { return it.key() == k; }))
          fail("\"" + it.key() + "\" does not go with \"" + action + "\"");
        check_beside(it.key(), it.value(), fail);
      }
    } catch (const json::exception& e) {
      fail("\"" + action + "\" of the wrong shape: " + motor::json_exception_reason(e));
    }
    for (const char* k : shape.required)
      if (!body.contains(k)) fail("\"" + action + "\" needs \"" + k + "\"");
    if (body.contains("cruise_kmh") && !body["autopilot"].get<bool>())
      fail("\"cruise_kmh\" goes with \"autopilot\": true");
    script.actions_.push_back({body["at"].get<double>(), number, action, body});
  }
  std::stable_sort(script.actions_.begin(), script.actions_.end(),
                   [](const Action& a, const Action& b) { return a.at < b.at; });

  // A finger is down for one gesture at a time; a second one on it would be lost.
  std::map<int, const Action*> down;  // finger -> the latest gesture that put it down
  for (const Action& a : script.actions_) {
    if (a.name != "tap" && a.name != "hold" && a.name != "drag") continue;
    const int finger = a.body.value("finger", 0);
    if (auto it = down.find(finger); it != down.end()) {
      const Action& before = *it->second;
      if (a.at < before.at + finger_time(before.name, before.body) + motor::kTimeSlack)
        throw motor::SceneError(shown_name + ":" + std::to_string(a.line) + ": finger " + std::to_string(finger) +
                                " is still down from line " + std::to_string(before.line) +
                                " (give this one another \"finger\")");
    }
    down[finger] = &a;
  }
  return script;
}

void Script::check_names(const motor::Catalog& catalog) const {
  for (const Action& a : actions_) {
    const auto fail = [&](const std::string& what) {
      throw motor::SceneError(file_ + ":" + std::to_string(a.line) + ": " + what);
    };
    if (a.name == "call") {
      const std::string type = a.body["call"]["component"];
      const std::string operation = a.body["call"]["operation"];
      const motor::CatalogEntry* entry = catalog.find(type);
      if (!entry) fail("unknown component type \"" + type + "\"");
      if (!entry->operation(operation)) fail("component " + type + " has no public operation \"" + operation + "\"");
    }
    if (a.name == "sample") {
      const json& v = a.body["sample"];
      for (const auto& s : v.is_array() ? v : json::array({v})) {
        if (!s.contains("component")) continue;
        const std::string type = s["component"];
        const std::string field = s.value("value", "position");
        const motor::CatalogEntry* entry = catalog.find(type);
        if (!entry) fail("unknown component type \"" + type + "\"");
        if (!entry->field(field)) fail("component " + type + " has no field \"" + field + "\"");
      }
    }
  }
}

void Script::attach(EngineServices& engine, Trace* trace) {
  check_names(engine.catalog);
  engine_ = &engine;
  trace_ = trace;
}

int Script::first_line(const std::string& action) const {
  int first = 0;
  for (const Action& a : actions_)
    if (a.name == action && (first == 0 || a.line < first)) first = a.line;
  return first;
}

void Script::error(int line, const std::string& what) {
  if (engine_) engine_->world.log().error(motor::cut_for_message(file_ + ":" + std::to_string(line) + ": " + what));
}

void Script::poll(motor::Input& input) {
  for (motor::Key k : tapped_) input.release(k);
  tapped_.clear();
  if (!engine_) return;
  // Real (unscaled) seconds, so a script goes on while the game is paused at time scale 0.
  const double now = engine_->world.time().real_time;
  move_gestures(input, now);
  while (next_ < actions_.size() && actions_[next_].at <= now + motor::kTimeSlack) run(actions_[next_++], input);
  if (autopilot_) {
    const bool was_arrived = autopilot_->arrived();
    autopilot_->frame(input);
    if (autopilot_->arrived() && !was_arrived)
      engine_->world.log().info("autopilot: standing at the end of the line, " +
                                std::to_string(autopilot_->stops_served()) + " stops served");
  }
}

void Script::take_the_wheel(const json& body, int line, motor::Input& input) {
  if (!body["autopilot"].get<bool>()) {
    if (autopilot_) autopilot_->release(input);
    autopilot_.reset();
    return;
  }
  Autopilot::Settings settings;
  settings.cruise_kmh = body.value("cruise_kmh", 50.0f);
  settings.loop = false;        // a line is driven once, to its end
  settings.comfort_mps2 = 1.5f; // under the harsh-driving limits, as for standing passengers
  if (autopilot_) autopilot_->release(input);
  autopilot_ = std::make_unique<Autopilot>(*engine_, settings);
  if (!autopilot_->has_road()) {
    autopilot_.reset();
    return error(line, "the autopilot finds no road to drive on this scene");
  }
  autopilot_->on_click = [this](const std::string& button, bool clicked) {
    if (clicked && trace_) trace_->write({{"type", "click"}, {"object", button}});
    if (!clicked) engine_->world.log().info("autopilot: button \"" + button + "\" not offered now");
  };
  char cruise[16];
  std::snprintf(cruise, sizeof cruise, "%.0f", static_cast<double>(settings.cruise_kmh));
  engine_->world.log().info("autopilot: driving the main road at " + std::string(cruise) + " km/h, " +
                            std::to_string(autopilot_->stop_count()) + " stops to serve");
}

void Script::move_gestures(motor::Input& input, double now) {
  for (Gesture& g : gestures_) {
    // Along the path by its length, so the finger moves at one speed.
    float total = 0;
    for (std::size_t i = 1; i < g.path.size(); ++i) total += glm::length(g.path[i] - g.path[i - 1]);
    const double s = g.move_for > 0 ? std::clamp((now - g.start) / g.move_for, 0.0, 1.0) : 1.0;
    float along = static_cast<float>(s) * total;
    motor::Vec2 at = g.path.back();
    for (std::size_t i = 1; i < g.path.size(); ++i) {
      const float piece = glm::length(g.path[i] - g.path[i - 1]);
      if (along <= piece && piece > 0) {
        at = g.path[i - 1] + (g.path[i] - g.path[i - 1]) * (along / piece);
        break;
      }
      along -= piece;
    }
    if (at != g.last) input.pointer({motor::PointerEvent::Kind::Move, g.finger, at});
    g.last = at;
    if (now + motor::kTimeSlack >= g.up_at) input.pointer({motor::PointerEvent::Kind::Up, g.finger, at});
  }
  std::erase_if(gestures_, [now](const Gesture& g) { return now + motor::kTimeSlack >= g.up_at; });
}

void Script::run(const Action& a, motor::Input& input) {
  const auto& b = a.body;
  const json& v = b[a.name];
  const double now = engine_->world.time().real_time;
  if (a.name == "key_down") input.press(*motor::key_from_name(v.get<std::string>()));
  if (a.name == "key_up") input.release(*motor::key_from_name(v.get<std::string>()));
  if (a.name == "key_tap") {
    auto key = *motor::key_from_name(v.get<std::string>());
    input.press(key);
    tapped_.push_back(key);
  }
  if (a.name == "axis") input.set_axis(*motor::axis_from_name(v.get<std::string>()), b["value"].get<float>());
  if (a.name == "tap") {
    const int finger = b.value("finger", 0);
    input.pointer({motor::PointerEvent::Kind::Down, finger, pixel(v)});
    input.pointer({motor::PointerEvent::Kind::Up, finger, pixel(v)});
  }
  if (a.name == "hold" || a.name == "drag") {
    Gesture g;
    g.finger = b.value("finger", 0);
    if (a.name == "hold") {
      g.path = {pixel(v)};
    } else {
      for (const auto& p : v) g.path.push_back(pixel(p));
      g.move_for = b["for"].get<double>();
    }
    g.start = now;
    g.up_at = now + finger_time(a.name, b);
    g.last = g.path.front();
    input.pointer({motor::PointerEvent::Kind::Down, g.finger, g.last});
    gestures_.push_back(std::move(g));
  }
  if (a.name == "click") {
    const std::string name = v.get<std::string>();
    motor::SceneObject* object = engine_->world.find(name);
    motor::Clickable* target = nullptr;
    if (object)
      for (const auto& c : object->components())
        if ((target = dynamic_cast<motor::Clickable*>(c.get()))) break;
    if (!target) {
      error(a.line, "no shown button named \"" + name + "\"");
    } else if (!target->click()) {
      error(a.line, "button \"" + name + "\" cannot be clicked now");
    } else if (trace_) {
      trace_->write({{"type", "click"}, {"object", name}});
    }
  }
  if (a.name == "call") call(v, a.line);
  if (a.name == "place") {
    const std::string name = v["object"];
    motor::SceneObject* object = engine_->world.find(name);
    if (!object) {
      error(a.line, "no active object named \"" + name + "\"");
    } else {
      if (v.contains("position"))
        object->node().set_position({v["position"][0].get<float>(), v["position"][1].get<float>(),
                                     v["position"][2].get<float>()});
      if (v.contains("rotation"))
        object->node().set_euler({v["rotation"][0].get<float>(), v["rotation"][1].get<float>(),
                                  v["rotation"][2].get<float>()});
    }
  }
  if (a.name == "sample" && trace_) {
    for (const auto& s : v.is_array() ? v : json::array({v}))
      trace_->add_sample({s["object"].get<std::string>(), s.value("component", ""), s.value("value", "position"),
                          b.value("every", 0.0), 0, file_ + ":" + std::to_string(a.line)});
  }
  if (a.name == "screenshot") engine_->renderer.request_screenshot(v.get<std::string>());
  if (a.name == "autopilot") take_the_wheel(b, a.line, input);
  if (a.name == "quit" && v.get<bool>()) engine_->world.request_quit();
}

void Script::call(const json& call_desc, int line) {
  const std::string object_name = call_desc["object"];
  const std::string type = call_desc["component"];
  const std::string operation = call_desc["operation"];
  motor::SceneObject* object = engine_->world.find(object_name);
  if (!object) return error(line, "no active object named \"" + object_name + "\"");
  // The type and the operation were checked when the script was attached.
  const motor::CatalogEntry* entry = engine_->catalog.find(type);
  const motor::OperationInfo* op = entry->operation(operation);
  for (const auto& c : object->components()) {
    if (&c->type() != entry->type) continue;
    // An argument that names objects resolves against the loaded scenes by name.
    std::unordered_map<std::string, motor::SceneObject*> ids;
    for (auto* o : engine_->world.objects()) ids.emplace(o->name(), o);
    std::vector<std::function<void()>> deferred;
    motor::LoadContext cx;
    cx.file = file_ + ":" + std::to_string(line);
    cx.world = &engine_->world;
    cx.catalog = &engine_->catalog;
    cx.assets = &engine_->assets;
    cx.templates = &engine_->templates;
    cx.ids = &ids;
    cx.deferred = &deferred;
    try {
      const json* arg = call_desc.contains("arg") ? &call_desc["arg"] : nullptr;
      auto invoke = op->bind(*c, arg, cx);
      for (std::size_t i = 0; i < deferred.size(); ++i) deferred[i]();
      invoke();
    } catch (const motor::SceneError& e) {
      error(line, e.what());
    }
    return;
  }
  error(line, "object \"" + object_name + "\" has no component " + type);
}

}  // namespace busao
