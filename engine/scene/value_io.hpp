#pragma once
// Reading field values from scene JSON, and writing them back for samples and the
// trace. One overload set per kind of value; described structs (settings
// records) and described enums are handled generically.
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include "engine/core/binding.hpp"
#include "engine/core/object_template.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/math/math.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/load_context.hpp"

namespace motor {

std::string json_kind(const Json& j);

void read_value(const Json& j, int& out, const LoadContext& cx);
void read_value(const Json& j, float& out, const LoadContext& cx);
void read_value(const Json& j, double& out, const LoadContext& cx);
void read_value(const Json& j, bool& out, const LoadContext& cx);
void read_value(const Json& j, std::string& out, const LoadContext& cx);
void read_value(const Json& j, Vec2& out, const LoadContext& cx);
void read_value(const Json& j, Vec3& out, const LoadContext& cx);
void read_value(const Json& j, Color& out, const LoadContext& cx);
void read_value(const Json& j, Ref<SceneObject>& out, const LoadContext& cx);
void read_value(const Json& j, TemplateRef& out, const LoadContext& cx);
void read_value(const Json& j, Bindings& out, const LoadContext& cx);

Json write_value(int v);
Json write_value(float v);
Json write_value(double v);
Json write_value(bool v);
Json write_value(const std::string& v);
Json write_value(Vec2 v);
Json write_value(Vec3 v);
Json write_value(Color v);
Json write_value(const Ref<SceneObject>& v);
Json write_value(const TemplateRef& v);
Json write_value(const Bindings& v);

/// Finds the component named `type_name` (or any T) on `object`; null if none.
Component* find_component_by_name(SceneObject& object, const std::string& type_name, const LoadContext& cx);

// Settings records are declared before the list and reference overloads so that a list
// of records of any namespace finds them.
template <class S>
  requires boost::describe::has_describe_members<S>::value && (!std::is_base_of_v<Component, S>)
void read_value(const Json& j, S& out, const LoadContext& cx);
template <class S>
  requires boost::describe::has_describe_members<S>::value && (!std::is_base_of_v<Component, S>)
Json write_value(const S& v);

template <class E>
  requires boost::describe::has_describe_enumerators<E>::value
void read_value(const Json& j, E& out, const LoadContext& cx) {
  if (!j.is_string()) cx.fail("expected an enum name, got " + json_kind(j));
  const std::string name = j.get<std::string>();
  bool found = false;
  std::string known;
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
    if (!known.empty()) known += ", ";
    known += d.name;
    if (!found && name == d.name) {
      out = d.value;
      found = true;
    }
  });
  if (!found) cx.fail("unknown enum name \"" + name + "\" (one of: " + known + ")");
}

template <class E>
  requires boost::describe::has_describe_enumerators<E>::value
Json write_value(E v) {
  Json out = static_cast<long long>(v);
  boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto d) {
    if (d.value == v) out = d.name;
  });
  return out;
}

template <class T>
void read_value(const Json& j, std::vector<T>& out, const LoadContext& cx) {
  if (!j.is_array()) cx.fail("expected a list, got " + json_kind(j));
  // Read into a list of its own that is never resized: a reference in an item is
  // resolved later, into the item where it still is. The field gets the list at once
  // when nothing waits, else once the waiting work is done.
  const std::size_t pending = cx.deferred ? cx.deferred->size() : 0;
  auto staged = std::make_shared<std::vector<T>>(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    LoadContext item = cx;
    item.field += "[" + std::to_string(i) + "]";
    read_value(j[i], (*staged)[i], item);
  }
  if (!cx.deferred || cx.deferred->size() == pending) {
    out = std::move(*staged);
    return;
  }
  cx.deferred->push_back([&out, staged] { out = std::move(*staged); });
}

template <class T>
Json write_value(const std::vector<T>& v) {
  Json out = Json::array();
  for (const auto& x : v) out.push_back(write_value(x));
  return out;
}

/// A reference to a component: `{ "ref": id }` or `{ "ref": id, "component": Type }`.
template <class T>
  requires std::is_base_of_v<Component, T>
void read_value(const Json& j, Ref<T>& out, const LoadContext& cx) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
    cx.fail("expected { \"ref\": id, \"component\": type }, got " + json_kind(j));
  if (auto c = j.find("component"); c != j.end() && !c->is_string())
    cx.fail("expected \"component\" as a type name, got " + json_kind(*c));
  const std::string id = j["ref"].get<std::string>();
  const std::string type_name = j.value("component", std::string());
  cx.defer([&out, id, type_name](const LoadContext& late) {
    SceneObject& target = late.object_by_id(id);
    T* found = nullptr;
    if (!type_name.empty()) {
      found = dynamic_cast<T*>(find_component_by_name(target, type_name, late));
      if (!found) late.fail("object \"" + id + "\" has no component " + type_name + " of the field's type");
    } else {
      found = target.get_component<T>();
      if (!found) late.fail("object \"" + id + "\" has no component of the field's type");
    }
    out = Ref<T>(found);
  });
}

template <class T>
  requires std::is_base_of_v<Component, T>
Json write_value(const Ref<T>& v) {
  if (!v) return nullptr;
  return v->object().name();
}

template <class A>
void read_value(const Json& j, Asset<A>& out, const LoadContext& cx) {
  if (j.is_null()) {
    out = {};
    return;
  }
  if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
    cx.fail("expected { \"asset\": path }, got " + json_kind(j));
  out.path = j["asset"].get<std::string>();
  try {
    out.ptr = cx.assets->load<A>(out.path);
  } catch (const SceneError& e) {
    cx.fail(e.what());
  }
}

template <class A>
Json write_value(const Asset<A>& v) {
  return v.ptr ? Json(v.path) : Json(nullptr);
}


template <class S>
  requires boost::describe::has_describe_members<S>::value && (!std::is_base_of_v<Component, S>)
Json write_value(const S& v) {
  Json out = Json::object();
  using namespace boost::describe;
  boost::mp11::mp_for_each<describe_members<S, mod_any_access | mod_inherited>>(
      [&](auto d) { out[d.name] = write_value(v.*d.pointer); });
  return out;
}

/// True when `key` names the field: exactly, or as the camelCase of a snake_case
/// name ("is_trigger" answers to "isTrigger").
bool field_name_matches(std::string_view field, std::string_view key);

template <class S>
  requires boost::describe::has_describe_members<S>::value && (!std::is_base_of_v<Component, S>)
void read_value(const Json& j, S& out, const LoadContext& cx) {
  if (!j.is_object()) cx.fail("expected an object of fields, got " + json_kind(j));
  using namespace boost::describe;
  using Members = describe_members<S, mod_any_access | mod_inherited>;
  std::array<const std::string*, boost::mp11::mp_size<Members>::value> given{};  // the key that set each field
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool found = false;
    std::size_t index = 0;
    boost::mp11::mp_for_each<Members>([&](auto d) {
      const std::size_t at = index++;
      if (found || !field_name_matches(d.name, it.key())) return;
      found = true;
      LoadContext inner = cx;
      inner.field += "." + std::string(d.name);
      if (given[at]) inner.fail("given twice, as \"" + *given[at] + "\" and as \"" + it.key() + "\"");
      given[at] = &it.key();
      read_value(it.value(), out.*d.pointer, inner);
    });
    if (!found) cx.fail("unknown field \"" + it.key() + "\"");
  }
}

}  // namespace motor
