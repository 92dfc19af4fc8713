#pragma once
// The component classes that scene files may name, with their fields and public
// operations, read from each class's one Boost.Describe declaration:
//
//   class BusStopSystem : public motor::Component {
//     ...
//     BOOST_DESCRIBE_CLASS(BusStopSystem, (), (PassengersBoard, GetBusStopEnumCity), (),
//                          (enum_city, i_numeroMinimoDePassageiros, ...))
//   };
//   catalog.add<BusStopSystem>();
//
// Data members become fields; public member functions with no parameter or one
// become operations that buttons can bind to.
//
// It also holds the keys of a scene file's "settings" object: each engine module that
// owns scene-wide values (the renderer's ambient light and fog, the physics world's
// gravity) registers its record of them with add_scene_settings, and a key that no
// module owns fails the load.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/scene/describe.hpp"
#include "engine/scene/value_io.hpp"

namespace motor {

struct FieldInfo {
  std::string name;
  /// Set by the component itself (MOTOR_RUN_TIME_STATE): readable, never set by a scene.
  bool run_time_state = false;
  /// Only a value above 0 is taken (MOTOR_ABOVE_ZERO); the check is part of `read`.
  bool above_zero = false;
  std::function<void(Component&, const Json&, const LoadContext&)> read;
  std::function<Json(const Component&)> write;
};

struct OperationInfo {
  std::string name;
  int arity = 0;
  /// Makes the call for a binding; `arg` is null when the binding gives none.
  std::function<std::function<void()>(Component&, const Json* arg, const LoadContext&)> bind;
};

struct CatalogEntry {
  std::string name;
  const ComponentType* type = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(std::string_view key) const;
  const OperationInfo* operation(std::string_view name) const;
};

/// One module's scene-wide settings: the fields of its record, and how a scene's
/// values for them are read and applied.
struct SceneSettingsEntry {
  std::type_index type = typeid(void);
  std::vector<std::string> keys;
  /// Checks the scene's values for this module's keys (`given` holds only those) and
  /// returns the step that hands the module its record: the scene's values over the
  /// record's defaults, so a key a scene leaves out is back at its default.
  std::function<std::function<void(World&)>(const Json& given, const LoadContext& cx)> read;
};

class Catalog {
 public:
  template <class T>
  void add(std::string name = {});

  /// Registers a module's settings record S (a described struct): its fields are keys
  /// of a scene's "settings", and `apply` hands the module each loaded scene's record.
  /// Registering S again replaces the first; a key that another record has already is
  /// a programming error.
  template <class S>
  void add_scene_settings(std::function<void(World&, const S&)> apply);
  const std::vector<SceneSettingsEntry>& scene_settings() const { return scene_settings_; }

  const CatalogEntry* find(std::string_view name) const;
  const CatalogEntry* find(const ComponentType& type) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::unique_ptr<CatalogEntry>> entries_;
  std::map<std::string, CatalogEntry*, std::less<>> by_name_;
  std::map<std::type_index, CatalogEntry*> by_type_;
  std::vector<SceneSettingsEntry> scene_settings_;
};

namespace detail {

template <class F>
struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
  static constexpr int arity = sizeof...(A);
  using Args = boost::mp11::mp_list<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

template <class T, class Method>
OperationInfo make_operation(const char* name, Method method) {
  using Traits = MethodTraits<Method>;
  OperationInfo op;
  op.name = name;
  op.arity = Traits::arity;
  op.bind = [method](Component& c, const Json* arg, const LoadContext& cx) -> std::function<void()> {
    Ref<T> target(static_cast<T*>(&c));
    if constexpr (Traits::arity == 0) {
      if (arg && !arg->is_null()) cx.fail("operation takes no argument");
      return [target, method] {
        if (T* t = target.get()) (t->*method)();
      };
    } else {
      using A0 = boost::mp11::mp_first<typename Traits::Args>;
      if (!arg) cx.fail("operation needs an argument (\"arg\")");
      auto value = std::make_shared<A0>();
      read_value(*arg, *value, cx);
      return [target, method, value] {
        if (T* t = target.get()) (t->*method)(*value);
      };
    }
  };
  return op;
}

template <class T>
concept HasOwnRunTimeState = requires { motor_run_time_state(std::type_identity<T>{}); };
template <class T>
concept HasOwnAboveZero = requires { motor_above_zero(std::type_identity<T>{}); };

/// The members a class marks as run-time state, and those it marks as above zero: each
/// a list kind for `is_listed_member`.
struct RunTimeStateList {
  template <class T>
  static constexpr bool has = HasOwnRunTimeState<T>;
  template <class T>
  static auto of() { return motor_run_time_state(std::type_identity<T>{}); }
};
struct AboveZeroList {
  template <class T>
  static constexpr bool has = HasOwnAboveZero<T>;
  template <class T>
  static auto of() { return motor_above_zero(std::type_identity<T>{}); }
};

/// Whether `pointer` is one of the members that T or one of its described bases puts
/// in its list of that kind.
template <class List, class T, class Pointer>
bool is_listed_member(Pointer pointer) {
  bool found = false;
  if constexpr (List::template has<T>) {
    std::apply(
        [&](auto... listed) {
          auto same = [&](auto one) {
            if constexpr (std::is_same_v<decltype(one), Pointer>) return one == pointer;
            else return false;
          };
          found = (same(listed) || ...);
        },
        List::template of<T>());
  }
  if constexpr (boost::describe::has_describe_bases<T>::value)
    boost::mp11::mp_for_each<boost::describe::describe_bases<T, boost::describe::mod_any_access>>(
        [&](auto base) { found = found || is_listed_member<List, typename decltype(base)::type>(pointer); });
  return found;
}

template <class T, class Pointer>
bool is_run_time_state(Pointer pointer) {
  return is_listed_member<RunTimeStateList, T>(pointer);
}
template <class T, class Pointer>
bool is_above_zero(Pointer pointer) {
  return is_listed_member<AboveZeroList, T>(pointer);
}

template <class T>
constexpr std::size_t above_zero_count() {
  std::size_t count = 0;
  if constexpr (HasOwnAboveZero<T>) count = std::tuple_size_v<decltype(motor_above_zero(std::type_identity<T>{}))>;
  if constexpr (boost::describe::has_describe_bases<T>::value)
    boost::mp11::mp_for_each<boost::describe::describe_bases<T, boost::describe::mod_any_access>>(
        [&](auto base) { count += above_zero_count<typename decltype(base)::type>(); });
  return count;
}

/// A value of a field marked above zero: a number, or a vector of numbers.
template <class V>
bool value_above_zero(const V& v) {
  if constexpr (std::is_arithmetic_v<V>) {
    return v > 0;
  } else {
    for (int i = 0; i < V::length(); ++i)
      if (!(v[i] > 0)) return false;
    return true;
  }
}

/// How many members T and its described bases mark as run-time state.
template <class T>
constexpr std::size_t run_time_state_count() {
  std::size_t count = 0;
  if constexpr (HasOwnRunTimeState<T>)
    count = std::tuple_size_v<decltype(motor_run_time_state(std::type_identity<T>{}))>;
  if constexpr (boost::describe::has_describe_bases<T>::value)
    boost::mp11::mp_for_each<boost::describe::describe_bases<T, boost::describe::mod_any_access>>(
        [&](auto base) { count += run_time_state_count<typename decltype(base)::type>(); });
  return count;
}

/// A programming error in a component's declaration, found when it is registered.
[[noreturn]] void declaration_error(const std::string& message);

}  // namespace detail

template <class T>
void Catalog::add(std::string name) {
  using namespace boost::describe;
  auto entry = std::make_unique<CatalogEntry>();
  entry->type = &component_type_of<T>();
  entry->name = name.empty() ? entry->type->name : std::move(name);
  std::size_t run_time_matched = 0;
  std::size_t above_zero_matched = 0;
  if constexpr (has_describe_members<T>::value) {
    boost::mp11::mp_for_each<describe_members<T, mod_any_access | mod_inherited>>([&](auto d) {
      FieldInfo f;
      f.name = d.name;
      f.run_time_state = detail::is_run_time_state<T>(d.pointer);
      if (f.run_time_state) ++run_time_matched;
      f.above_zero = detail::is_above_zero<T>(d.pointer);
      if (f.above_zero) ++above_zero_matched;
      using Value = std::remove_cvref_t<decltype(std::declval<T&>().*d.pointer)>;
      if constexpr (std::is_arithmetic_v<Value> || std::is_same_v<Value, Vec2> || std::is_same_v<Value, Vec3>) {
        if (f.above_zero) {
          f.read = [](Component& c, const Json& j, const LoadContext& cx) {
            Value v{};
            read_value(j, v, cx);
            if (!detail::value_above_zero(v)) cx.fail("must be above 0, got " + j.dump());
            static_cast<T&>(c).*decltype(d)::pointer = v;
          };
        }
      } else if (f.above_zero) {
        detail::declaration_error(entry->name + ": MOTOR_ABOVE_ZERO names a field that is not a number or a vector");
      }
      if (!f.read)
        f.read = [](Component& c, const Json& j, const LoadContext& cx) {
          read_value(j, static_cast<T&>(c).*decltype(d)::pointer, cx);
        };
      f.write = [](const Component& c) { return write_value(static_cast<const T&>(c).*decltype(d)::pointer); };
      entry->fields.push_back(std::move(f));
    });
    boost::mp11::mp_for_each<describe_members<T, mod_public | mod_function | mod_inherited>>([&](auto d) {
      using Method = std::remove_cv_t<decltype(d.pointer)>;
      if constexpr (detail::MethodTraits<Method>::arity <= 1)
        entry->operations.push_back(detail::make_operation<T>(d.name, d.pointer));
    });
  }
  if (run_time_matched != detail::run_time_state_count<T>())
    detail::declaration_error(entry->name + ": MOTOR_RUN_TIME_STATE names a member that BOOST_DESCRIBE_CLASS does not list");
  if (above_zero_matched != detail::above_zero_count<T>())
    detail::declaration_error(entry->name + ": MOTOR_ABOVE_ZERO names a member that BOOST_DESCRIBE_CLASS does not list");
  by_name_[entry->name] = entry.get();
  by_type_[entry->type->type] = entry.get();
  entries_.push_back(std::move(entry));
}

template <class S>
void Catalog::add_scene_settings(std::function<void(World&, const S&)> apply) {
  using namespace boost::describe;
  SceneSettingsEntry entry;
  entry.type = typeid(S);
  boost::mp11::mp_for_each<describe_members<S, mod_public>>([&](auto d) { entry.keys.emplace_back(d.name); });
  entry.read = [apply](const Json& given, const LoadContext& cx) -> std::function<void(World&)> {
    auto record = std::make_shared<S>();
    for (auto it = given.begin(); it != given.end(); ++it)
      boost::mp11::mp_for_each<describe_members<S, mod_public>>([&](auto d) {
        if (!field_name_matches(d.name, it.key())) return;
        LoadContext field = cx;
        field.field = d.name;
        read_value(it.value(), (*record).*d.pointer, field);
      });
    return [apply, record](World& world) { apply(world, *record); };
  };
  std::erase_if(scene_settings_, [&](const SceneSettingsEntry& e) { return e.type == entry.type; });
  for (const auto& other : scene_settings_)
    for (const auto& key : other.keys)
      for (const auto& mine : entry.keys)
        if (key == mine) detail::declaration_error("scene setting \"" + key + "\" is registered twice");
  scene_settings_.push_back(std::move(entry));
}

}  // namespace motor
