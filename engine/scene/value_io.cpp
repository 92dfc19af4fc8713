#include "engine/scene/value_io.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/world.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/scene/template_library.hpp"

namespace motor {

std::string LoadContext::where() const {
  std::string out = file.empty() ? std::string("<scene>") : file;
  const std::string path = paths ? paths->path_of(path_index) : object_path;
  if (!path.empty()) out += ": object \"" + path + "\"";
  if (!component.empty()) out += ", component " + component;
  if (!field.empty()) out += ", field " + field;
  return out;
}

void LoadContext::defer(std::function<void(const LoadContext&)> work) const {
  LoadContext copy = *this;
  deferred->push_back([copy, work = std::move(work)] {
    try {
      work(copy);
    } catch (const Json::exception& e) {
      copy.fail(json_exception_reason(e));
    }
  });
}

std::string json_exception_reason(const Json::exception& e) {
  // The library's own prefix ("[json.exception.type_error.302] ") says nothing to a modder.
  std::string what = e.what();
  if (auto pos = what.find("] "); what.starts_with("[json.exception") && pos != std::string::npos)
    what = what.substr(pos + 2);
  return what;
}

void ObjectIds::reserve(std::size_t count) {
  entries_.reserve(count);
  std::size_t size = 16;
  while (size < count * 2) size *= 2;
  if (size > slots_.size()) rehash(size);
}

void ObjectIds::rehash(std::size_t size) {
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t e = 0; e < entries_.size(); ++e) {
    const std::uint64_t hash = std::hash<std::string_view>{}(entries_[e].id);
    std::size_t at = hash & mask;
    while (slots_[at]) at = (at + 1) & mask;
    slots_[at] = (hash & 0xFFFFFFFF00000000u) | (e + 1);
  }
}

bool ObjectIds::add(std::string_view id, SceneObject* object) {
  if ((entries_.size() + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(16, slots_.size() * 2));
  const std::uint64_t hash = std::hash<std::string_view>{}(id);
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000u;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if (!slot) {
      entries_.push_back({id, object});
      slots_[at] = tag | entries_.size();
      return true;
    }
    if ((slot & 0xFFFFFFFF00000000u) == tag && entries_[(slot & 0xFFFFFFFFu) - 1].id == id) return false;
  }
}

void ObjectIds::prefetch(std::string_view id) const {
  if (slots_.empty()) return;
  motor::prefetch(&slots_[std::hash<std::string_view>{}(id) & (slots_.size() - 1)]);
}

SceneObject* ObjectIds::find(std::string_view id) const {
  if (slots_.empty()) return nullptr;
  const std::uint64_t hash = std::hash<std::string_view>{}(id);
  const std::uint64_t tag = hash & 0xFFFFFFFF00000000u;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = slots_[at];
    if (!slot) return nullptr;
    if ((slot & 0xFFFFFFFF00000000u) != tag) continue;
    const Entry& e = entries_[(slot & 0xFFFFFFFFu) - 1];
    if (e.id == id) return e.object;
  }
}

SceneObject& LoadContext::object_by_id(const std::string& id) const {
  if (file_ids) {
    SceneObject* found = file_ids->find(id);
    if (!found) fail("reference to unknown object id \"" + id + "\"");
    return *found;
  }
  auto it = ids->find(id);
  if (it == ids->end()) fail("reference to unknown object id \"" + id + "\"");
  return *it->second;
}

std::string json_kind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

bool field_name_matches(std::string_view field, std::string_view key) {
  if (field == key) return true;
  // snake_case field, camelCase key
  std::string camel;
  bool upper = false;
  for (char ch : field) {
    if (ch == '_' && !camel.empty()) {
      upper = true;
      continue;
    }
    camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
    upper = false;
  }
  return camel == key;
}

void read_value(const Json& j, int& out, const LoadContext& cx) {
  // A whole number that does not fit is refused, never wrapped: 18446744073709551615 is
  // no -1.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
      cx.fail("whole number out of range (" + j.dump() + ")");
    out = static_cast<int>(j.get<std::uint64_t>());
    return;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      cx.fail("whole number out of range (" + j.dump() + ")");
    out = static_cast<int>(v);
    return;
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();
    if (std::isfinite(v) && std::floor(v) == v) {
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        cx.fail("whole number out of range (" + j.dump() + ")");
      out = static_cast<int>(v);
      return;
    }
  }
  cx.fail("expected a whole number, got " + json_kind(j));
}

void read_value(const Json& j, double& out, const LoadContext& cx) {
  if (!j.is_number()) cx.fail("expected a number, got " + json_kind(j));
  const double v = j.get<double>();
  if (!std::isfinite(v)) cx.fail("expected a finite number");
  out = v;
}

void read_value(const Json& j, float& out, const LoadContext& cx) {
  double v = 0;
  read_value(j, v, cx);
  // Beyond a float's range the value would be infinity: a NaN pose, a body frozen.
  if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    cx.fail("number out of range (" + j.dump() + " is beyond a float)");
  out = static_cast<float>(v);
}

void read_value(const Json& j, bool& out, const LoadContext& cx) {
  if (!j.is_boolean()) cx.fail("expected true or false, got " + json_kind(j));
  out = j.get<bool>();
}

void read_value(const Json& j, std::string& out, const LoadContext& cx) {
  if (!j.is_string()) cx.fail("expected a text, got " + json_kind(j));
  out = j.get<std::string>();
}

namespace {
template <std::size_t N>
std::array<float, N> read_numbers(const Json& j, const LoadContext& cx, const char* what) {
  if (!j.is_array() || j.size() != N || !std::all_of(j.begin(), j.end(), [](const Json& x) { return x.is_number(); }))
    cx.fail(std::string("expected ") + what + ", got " + json_kind(j));
  std::array<float, N> out{};
  for (std::size_t i = 0; i < N; ++i) read_value(j[i], out[i], cx);
  return out;
}
}  // namespace

void read_value(const Json& j, Vec2& out, const LoadContext& cx) {
  auto v = read_numbers<2>(j, cx, "[x, y]");
  out = {v[0], v[1]};
}

void read_value(const Json& j, Vec3& out, const LoadContext& cx) {
  auto v = read_numbers<3>(j, cx, "[x, y, z]");
  out = {v[0], v[1], v[2]};
}

void read_value(const Json& j, Color& out, const LoadContext& cx) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
      return;
    }
    cx.fail("expected a colour \"#rrggbb\" or [r, g, b, a], got \"" + s + "\"");
  }
  if (j.is_array() && j.size() == 3) {
    auto v = read_numbers<3>(j, cx, "[r, g, b]");
    out = {v[0], v[1], v[2], 1.0f};
    return;
  }
  auto v = read_numbers<4>(j, cx, "a colour [r, g, b, a]");
  out = {v[0], v[1], v[2], v[3]};
}

void read_value(const Json& j, Ref<SceneObject>& out, const LoadContext& cx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
    cx.fail("expected { \"ref\": id }, got " + json_kind(j));
  const std::string id = j["ref"].get<std::string>();
  cx.defer([&out, id](const LoadContext& late) { out = Ref<SceneObject>(&late.object_by_id(id)); });
}

void read_value(const Json& j, TemplateRef& out, const LoadContext& cx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_object() || !j.contains("template") || !j["template"].is_string())
    cx.fail("expected { \"template\": name }, got " + json_kind(j));
  try {
    out = cx.templates->get(j["template"].get<std::string>());
  } catch (const SceneError& e) {
    cx.fail(e.what());
  }
}

Component* find_component_by_name(SceneObject& object, const std::string& type_name, const LoadContext& cx) {
  const CatalogEntry* entry = cx.catalog->find(type_name);
  if (!entry) cx.fail("unknown component type \"" + type_name + "\"");
  for (const auto& c : object.components())
    if (&c->type() == entry->type) return c.get();
  return nullptr;
}

namespace {
// A binding by tag reaches an object that appears at run time (a spawned bus): its
// type, operation and argument are checked now, the object is found at each click.
std::function<void()> bind_by_tag(const Json& b, const CatalogEntry& entry, const OperationInfo& op,
                                  const LoadContext& cx) {
  World* world = cx.world;
  Catalog* catalog = cx.catalog;
  const std::string tag = b["tag"].get<std::string>();
  const std::string type = entry.name;
  const std::string call = op.name;
  const Json arg = b.value("arg", Json());
  const bool has_arg = b.contains("arg");
  if (op.arity == 0 && has_arg && !arg.is_null()) cx.fail("operation takes no argument");
  if (op.arity == 1 && !has_arg) cx.fail("operation needs an argument (\"arg\")");
  const std::string where = cx.where();
  return [world, catalog, tag, type, call, arg, has_arg, where] {
    SceneObject* target = world->find_with_tag(tag);
    const CatalogEntry* e = catalog->find(type);
    Component* component = nullptr;
    if (target && e)
      for (const auto& c : target->components())
        if (&c->type() == e->type) component = c.get();
    if (!component) {
      world->log().error(where + ": no active object tagged \"" + tag + "\" with a " + type);
      return;
    }
    std::unordered_map<std::string, SceneObject*> no_ids;
    std::vector<std::function<void()>> no_deferred;
    LoadContext late;
    late.file = where;
    late.world = world;
    late.catalog = catalog;
    late.ids = &no_ids;
    late.deferred = &no_deferred;
    try {
      auto invoke = e->operation(call)->bind(*component, has_arg ? &arg : nullptr, late);
      invoke();
    } catch (const SceneError& error) {
      world->log().error(error.what());
    }
  };
}
}  // namespace

void read_value(const Json& j, Bindings& out, const LoadContext& cx) {
  if (!j.is_array()) cx.fail("expected a list of bindings, got " + json_kind(j));
  // The bindings are made in a list of their own that is never resized, so the work
  // that resolves their references later writes where they still are; the field gets
  // the list once that work is done.
  const std::size_t pending = cx.deferred ? cx.deferred->size() : 0;
  auto staged = std::make_shared<Bindings>(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& b = j[i];
    LoadContext item = cx;
    item.field += "[" + std::to_string(i) + "]";
    const bool by_ref = b.is_object() && b.contains("ref") && b["ref"].is_string();
    const bool by_tag = b.is_object() && b.contains("tag") && b["tag"].is_string();
    if (by_ref == by_tag || !b.contains("component") || !b["component"].is_string() || !b.contains("call") ||
        !b["call"].is_string())
      item.fail("expected { \"ref\": id (or \"tag\": tag), \"component\": Type, \"call\": Operation, \"arg\": ... }");
    for (auto it = b.begin(); it != b.end(); ++it)
      if (it.key() != "ref" && it.key() != "tag" && it.key() != "component" && it.key() != "call" && it.key() != "arg")
        item.fail("unknown key \"" + it.key() + "\" in a binding");
    Binding& slot = (*staged)[i];
    const std::string type = b["component"].get<std::string>();
    const std::string call = b["call"].get<std::string>();
    if (by_tag) {
      const CatalogEntry* entry = cx.catalog->find(type);
      if (!entry) item.fail("unknown component type \"" + type + "\"");
      const OperationInfo* op = entry->operation(call);
      if (!op) item.fail("component " + type + " has no public operation \"" + call + "\"");
      slot.call = bind_by_tag(b, *entry, *op, item);
      slot.description = "tag " + b["tag"].get<std::string>() + "/" + type + "." + call;
      continue;
    }
    item.defer([staged, i, b, type, call](const LoadContext& late) {
      Binding& slot = (*staged)[i];
      const std::string id = b["ref"].get<std::string>();
      SceneObject& target = late.object_by_id(id);
      Component* component = find_component_by_name(target, type, late);
      if (!component) late.fail("object \"" + id + "\" has no component " + type);
      const CatalogEntry* entry = late.catalog->find(type);
      const OperationInfo* op = entry->operation(call);
      if (!op) late.fail("component " + type + " has no public operation \"" + call + "\"");
      const Json* arg = b.contains("arg") ? &b["arg"] : nullptr;
      slot.call = op->bind(*component, arg, late);
      slot.description = target.name() + "/" + type + "." + call;
    });
  }
  if (!cx.deferred || cx.deferred->size() == pending) {
    out = std::move(*staged);
    return;
  }
  cx.deferred->push_back([&out, staged] { out = std::move(*staged); });
}

Json write_value(int v) { return v; }
Json write_value(float v) { return v; }
Json write_value(double v) { return v; }
Json write_value(bool v) { return v; }
Json write_value(const std::string& v) { return v; }
Json write_value(Vec2 v) { return Json::array({v.x, v.y}); }
Json write_value(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
Json write_value(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
Json write_value(const Ref<SceneObject>& v) { return v ? Json(v->name()) : Json(nullptr); }
Json write_value(const TemplateRef& v) { return v ? Json(v->name()) : Json(nullptr); }
Json write_value(const Bindings& v) {
  Json out = Json::array();
  for (const auto& b : v) out.push_back(b.description);
  return out;
}

}  // namespace motor
