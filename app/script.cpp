#include "app/script.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/clickable.hpp"

namespace busao {
namespace {
const std::set<std::string> kActions = {"key_down", "key_up", "key_tap", "axis", "click",
                                        "tap",      "call",   "place",   "sample", "quit"};
}

Script Script::read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw motor::SceneError(file + ": cannot read the script");
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), file);
}

Script Script::parse(const std::string& text, const std::string& shown) {
  Script script;
  script.file_ = shown;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    auto fail = [&](const std::string& what) {
      throw motor::SceneError(shown + ":" + std::to_string(number) + ": " + what);
    };
    nlohmann::json body;
    try {
      body = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& e) {
      fail(std::string("not a JSON object: ") + e.what());
    }
    if (!body.is_object() || !body.contains("at") || !body["at"].is_number()) fail("each line needs \"at\": seconds");
    int actions = 0;
    for (auto it = body.begin(); it != body.end(); ++it) {
      if (it.key() == "at" || it.key() == "value" || it.key() == "every") continue;
      if (!kActions.contains(it.key())) fail("unknown action \"" + it.key() + "\"");
      ++actions;
    }
    if (actions != 1) fail("each line holds exactly one action");
    if (body.contains("axis") && !body.contains("value")) fail("an axis needs \"value\"");
    for (const char* key : {"key_down", "key_up", "key_tap"})
      if (body.contains(key) && (!body[key].is_string() || !motor::key_from_name(body[key].get<std::string>())))
        fail(std::string("unknown key in \"") + key + "\"");
    script.actions_.push_back({body["at"].get<double>(), number, body});
  }
  std::stable_sort(script.actions_.begin(), script.actions_.end(),
                   [](const Action& a, const Action& b) { return a.at < b.at; });
  return script;
}

void Script::error(int line, const std::string& what) {
  if (engine_) engine_->world.log().error(file_ + ":" + std::to_string(line) + ": " + what);
}

void Script::poll(motor::Input& input) {
  for (motor::Key k : tapped_) input.release(k);
  tapped_.clear();
  if (!engine_) return;
  // Real (unscaled) seconds, so a script goes on while the game is paused at time scale 0.
  const double now = engine_->world.time().real_time;
  while (next_ < actions_.size() && actions_[next_].at <= now + motor::kTimeSlack) run(actions_[next_++], input);
}

void Script::run(const Action& a, motor::Input& input) {
  const auto& b = a.body;
  if (b.contains("key_down")) input.press(*motor::key_from_name(b["key_down"].get<std::string>()));
  if (b.contains("key_up")) input.release(*motor::key_from_name(b["key_up"].get<std::string>()));
  if (b.contains("key_tap")) {
    auto key = *motor::key_from_name(b["key_tap"].get<std::string>());
    input.press(key);
    tapped_.push_back(key);
  }
  if (b.contains("axis")) input.set_axis(b["axis"].get<std::string>(), b["value"].get<float>());
  if (b.contains("tap")) {
    const auto& p = b["tap"];
    const motor::Vec2 at{p.at(0).get<float>(), p.at(1).get<float>()};
    input.pointer({motor::PointerEvent::Kind::Down, 0, at});
    input.pointer({motor::PointerEvent::Kind::Up, 0, at});
  }
  if (b.contains("click")) {
    const std::string name = b["click"].get<std::string>();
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
  if (b.contains("call")) call(b["call"], a.line);
  if (b.contains("place")) {
    const auto& p = b["place"];
    motor::SceneObject* object = engine_->world.find(p.value("object", ""));
    if (!object) {
      error(a.line, "no active object named \"" + p.value("object", "") + "\"");
    } else {
      if (p.contains("position"))
        object->node().set_position({p["position"].at(0).get<float>(), p["position"].at(1).get<float>(),
                                     p["position"].at(2).get<float>()});
      if (p.contains("rotation"))
        object->node().set_euler({p["rotation"].at(0).get<float>(), p["rotation"].at(1).get<float>(),
                                  p["rotation"].at(2).get<float>()});
    }
  }
  if (b.contains("sample") && trace_) {
    const auto& list = b["sample"].is_array() ? b["sample"] : nlohmann::json::array({b["sample"]});
    for (const auto& s : list)
      trace_->add_sample({s.value("object", ""), s.value("component", ""), s.value("value", "position"),
                          b.value("every", 0.0), 0});
  }
  if (b.contains("quit")) engine_->world.request_quit();
}

void Script::call(const nlohmann::json& call_desc, int line) {
  const std::string object_name = call_desc.value("object", "");
  const std::string type = call_desc.value("component", "");
  const std::string operation = call_desc.value("operation", "");
  motor::SceneObject* object = engine_->world.find(object_name);
  if (!object) return error(line, "no active object named \"" + object_name + "\"");
  const motor::CatalogEntry* entry = engine_->catalog.find(type);
  if (!entry) return error(line, "unknown component type \"" + type + "\"");
  const motor::OperationInfo* op = entry->operation(operation);
  if (!op) return error(line, "component " + type + " has no public operation \"" + operation + "\"");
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
      const nlohmann::json* arg = call_desc.contains("arg") ? &call_desc["arg"] : nullptr;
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
