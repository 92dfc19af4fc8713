#include "app/trace.hpp"

#include <cmath>

namespace busao {

Trace::Trace(EngineServices& engine, std::ostream& out) : engine_(engine), out_(out) {
  engine_.world.add_observer(this);
  engine_.world.add_system(this);
  log_listener_ = engine_.world.log().add_listener([this](const motor::LogLine& line) {
    write({{"type", "log"}, {"level", line.level == motor::LogLevel::Error ? "error" : "info"}, {"text", line.text}});
  });
}

Trace::~Trace() {
  engine_.world.log().remove_listener(log_listener_);
  engine_.world.remove_observer(this);
  engine_.world.remove_system(this);
  out_.flush();
}

void Trace::write(nlohmann::json line) {
  // Game time adds up frame times in binary; microseconds are plenty and read cleanly.
  const double t = std::round(engine_.world.time().game_time * 1e6) / 1e6;
  nlohmann::json full = {{"t", t}, {"frame", engine_.world.time().frame}};
  full.update(line);
  // Invalid UTF-8 in a text must not stop the trace.
  out_ << full.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Trace::active_changed(const motor::SceneObject& object, bool active) {
  write({{"type", "active"}, {"object", object.name()}, {"active", active}});
}

void Trace::scene_loaded(const std::string& name, int build_index) {
  write({{"type", "scene"}, {"name", name}, {"index", build_index}});
}

void Trace::note(std::string_view kind, const motor::SceneObject* object, std::string_view value) {
  nlohmann::json line = {{"type", kind}};
  if (object) line["object"] = object->name();
  line["text"] = value;
  write(std::move(line));
}

void Trace::add_sample(SampleRequest request) {
  request.next_at = engine_.world.time().game_time;
  samples_.push_back(std::move(request));
}

nlohmann::json Trace::sample(const SampleRequest& r, std::string& why) {
  motor::SceneObject* object = engine_.world.find(r.object);
  if (!object) {
    // Inactive objects are sampled too: look through every object.
    for (auto* o : engine_.world.objects())
      if (o->name() == r.object) {
        object = o;
        break;
      }
  }
  if (!object) {
    why = "no object named \"" + r.object + "\" to sample";
    return nullptr;
  }
  if (r.component.empty()) {
    if (r.value == "position") return motor::write_value(object->node().position());
    if (r.value == "rotation") return motor::write_value(object->node().euler());
    if (r.value == "active") return object->active_in_hierarchy();
    why = "an object has no \"" + r.value + "\" (position, rotation or active; a field needs its component)";
    return nullptr;
  }
  const motor::CatalogEntry* entry = engine_.catalog.find(r.component);
  const motor::FieldInfo* field = entry ? entry->field(r.value) : nullptr;
  if (!field) {
    why = "component " + r.component + " has no field \"" + r.value + "\"";
    return nullptr;
  }
  for (const auto& c : object->components())
    if (&c->type() == entry->type) return field->write(*c);
  why = "object \"" + r.object + "\" has no component " + r.component + " to sample";
  return nullptr;
}

void Trace::end_of_frame(motor::World& world) {
  const double now = world.time().game_time;
  for (auto& r : samples_) {
    if (r.next_at < 0 || now + motor::kTimeSlack < r.next_at) continue;
    r.next_at = r.every > 0 ? r.next_at + r.every : -1;
    std::string why;
    nlohmann::json data = sample(r, why);
    if (!why.empty()) {
      // One error line when a sample starts failing, not one every time it is due.
      if (!r.failing) world.log().error((r.where.empty() ? "" : r.where + ": ") + why);
      r.failing = true;
      continue;
    }
    r.failing = false;
    nlohmann::json line = {{"type", "sample"}, {"object", r.object}, {"value", r.value}, {"data", std::move(data)}};
    if (!r.component.empty()) line["component"] = r.component;
    write(std::move(line));
  }
}

}  // namespace busao
