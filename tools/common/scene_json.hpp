#pragma once
// Scene-file JSON written by the asset generators, from the components' own
// declarations: a component's type is named by the catalog, each field by the member
// it sets (its Boost.Describe name) and each value by the engine's write_value for the
// member's type. Renaming a field or a component breaks the generator's build, not
// only the test that loads its output.
//
//   auto light = tools::component<motor::Light>(catalog);
//   light.set(&motor::Light::kind, motor::LightKind::Spot).set(&motor::Light::range, 45.0f);
//   tools::SceneObjectJson lamp{.id = "farol", .name = "Farol", .components = {light}};
//
// References and assets are written as a scene file names them ({"ref": id},
// {"asset": path}), not as write_value prints a live value.
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/scene/catalog.hpp"
#include "engine/scene/value_io.hpp"
#include "tools/common/decimal.hpp"

namespace tools {

/// Scene files keep their keys in the order written.
using SceneJson = nlohmann::ordered_json;

/// `j` as scene JSON, floats in their shortest form.
SceneJson scene_json(const motor::Json& j);
SceneJson vec3(glm::vec3 v);

/// The name scene files give component T: the catalog's, which must know T.
template <class T>
const std::string& component_name(const motor::Catalog& catalog) {
  const motor::CatalogEntry* entry = catalog.find(motor::component_type_of<T>());
  if (!entry) throw std::logic_error("the catalog has no component " + motor::component_type_of<T>().name);
  return entry->name;
}

/// The described name of `member` of T (a member of T or of a base of T).
template <class T, class C, class M>
const char* field_name(M C::*member) {
  using namespace boost::describe;
  const char* name = nullptr;
  boost::mp11::mp_for_each<describe_members<T, mod_any_access | mod_inherited>>([&](auto d) {
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(d.pointer)>, M C::*>)
      if (d.pointer == member) name = d.name;
  });
  if (!name) throw std::logic_error(std::string("a field of ") + typeid(T).name() + " that its declaration does not list");
  return name;
}

/// The described name of the public operation `method` of T.
template <class T, class Method>
const char* operation_name(Method method) {
  using namespace boost::describe;
  const char* name = nullptr;
  boost::mp11::mp_for_each<describe_members<T, mod_public | mod_function | mod_inherited>>([&](auto d) {
    if constexpr (std::is_same_v<std::remove_cv_t<decltype(d.pointer)>, Method>)
      if (d.pointer == method) name = d.name;
  });
  if (!name) throw std::logic_error(std::string("an operation of ") + typeid(T).name() + " that its declaration does not list");
  return name;
}

/// The fields of a component or a described record that a generator sets, in the
/// order set. Fields left unset keep their defaults when the scene loads.
template <class T>
class FieldsJson {
 public:
  explicit FieldsJson(const motor::Catalog& catalog) : catalog_(&catalog) {}
  /// A component's fields, after the key that names its type.
  FieldsJson(const motor::Catalog& catalog, const std::string& type) : catalog_(&catalog) { json_["type"] = type; }

  /// `member` = `value`, written as write_value writes the member's type.
  template <class C, class M>
    requires std::is_base_of_v<C, T>
  FieldsJson& set(M C::*member, const std::type_identity_t<M>& value) {
    json_[field_name<T>(member)] = scene_json(motor::write_value(value));
    return *this;
  }
  /// `member` = a value the caller wrote (a record that holds references, say).
  template <class C, class M>
    requires std::is_base_of_v<C, T>
  FieldsJson& set_json(M C::*member, SceneJson value) {
    json_[field_name<T>(member)] = std::move(value);
    return *this;
  }
  /// A reference to the object `id` (its component of the field's type, found by type).
  template <class C, class R>
    requires std::is_base_of_v<C, T>
  FieldsJson& ref(motor::Ref<R> C::*member, const std::string& id) {
    return set_json(member, SceneJson{{"ref", id}});
  }
  /// A reference to the component of the field's type on the object `id`, named.
  template <class C, class R>
    requires std::is_base_of_v<C, T> && std::is_base_of_v<motor::Component, R>
  FieldsJson& component_ref(motor::Ref<R> C::*member, const std::string& id) {
    return set_json(member, SceneJson{{"ref", id}, {"component", component_name<R>(*catalog_)}});
  }
  /// A list of references to the objects `ids`.
  template <class C, class R>
    requires std::is_base_of_v<C, T>
  FieldsJson& refs(std::vector<motor::Ref<R>> C::*member, const std::vector<std::string>& ids) {
    return set_json(member, list_of("ref", ids));
  }
  /// The asset at `path` (relative to the assets folder).
  template <class C, class A>
    requires std::is_base_of_v<C, T>
  FieldsJson& asset(motor::Asset<A> C::*member, const std::string& path) {
    return set_json(member, SceneJson{{"asset", path}});
  }
  template <class C, class A>
    requires std::is_base_of_v<C, T>
  FieldsJson& assets(std::vector<motor::Asset<A>> C::*member, const std::vector<std::string>& paths) {
    return set_json(member, list_of("asset", paths));
  }
  /// Each of `members` as `from` holds it: a real object (or record) set up in C++.
  template <class... Members>
  FieldsJson& copy(const T& from, Members... members) {
    (set(members, from.*members), ...);
    return *this;
  }
  /// One binding: a click calls `operation` of the Target component on the object `id`.
  template <class C, class Target, class Method>
    requires std::is_base_of_v<C, T>
  FieldsJson& bind(motor::Bindings C::*member, const std::string& id, Method Target::*operation) {
    json_[field_name<T>(member)] = SceneJson::array({SceneJson{{"ref", id},
                                                               {"component", component_name<Target>(*catalog_)},
                                                               {"call", operation_name<Target>(operation)}}});
    return *this;
  }

  const SceneJson& json() const { return json_; }
  operator SceneJson() const { return json_; }

 private:
  static SceneJson list_of(const char* key, const std::vector<std::string>& values) {
    SceneJson list = SceneJson::array();
    for (const auto& v : values) list.push_back(SceneJson{{key, v}});
    return list;
  }

  const motor::Catalog* catalog_;
  SceneJson json_ = SceneJson::object();
};

/// A component of a scene object: its type, then the fields set.
template <class T>
  requires std::is_base_of_v<motor::Component, T>
FieldsJson<T> component(const motor::Catalog& catalog) {
  return FieldsJson<T>(catalog, component_name<T>(catalog));
}

/// A scene object as a scene file or template lists it; what is left empty is left out.
struct SceneObjectJson {
  std::string id = {};
  std::string name = {};
  std::string tag = {};
  std::optional<int> layer = {};
  std::optional<bool> active = {};
  std::optional<glm::vec3> position = {};  ///< m
  std::optional<glm::vec3> rotation = {};  ///< Euler degrees
  std::optional<glm::vec3> scale = {};
  std::vector<SceneJson> components = {};
  std::vector<SceneJson> children = {};

  SceneJson json() const;
  operator SceneJson() const { return json(); }
};

}  // namespace tools
