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

class Catalog {
 public:
  template <class T>
  void add(std::string name = {});

  const CatalogEntry* find(std::string_view name) const;
  const CatalogEntry* find(const ComponentType& type) const;
  std::vector<std::string> names() const;

 private:
  std::vector<std::unique_ptr<CatalogEntry>> entries_;
  std::map<std::string, CatalogEntry*, std::less<>> by_name_;
  std::map<std::type_index, CatalogEntry*> by_type_;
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
concept HasRunTimeState = requires(const T* t) { motor_run_time_state(t); };

/// Whether `pointer` is one of T's run-time state members; counts each match in `matched`.
template <class T, class Pointer>
bool is_run_time_state(Pointer pointer, std::size_t& matched) {
  bool found = false;
  if constexpr (HasRunTimeState<T>) {
    std::apply(
        [&](auto... listed) {
          auto same = [&](auto one) {
            if constexpr (std::is_same_v<decltype(one), Pointer>) return one == pointer;
            else return false;
          };
          found = (same(listed) || ...);
        },
        motor_run_time_state(static_cast<const T*>(nullptr)));
  }
  if (found) ++matched;
  return found;
}

template <class T>
constexpr std::size_t run_time_state_count() {
  if constexpr (HasRunTimeState<T>)
    return std::tuple_size_v<decltype(motor_run_time_state(static_cast<const T*>(nullptr)))>;
  else
    return 0;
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
  if constexpr (has_describe_members<T>::value) {
    boost::mp11::mp_for_each<describe_members<T, mod_any_access | mod_inherited>>([&](auto d) {
      FieldInfo f;
      f.name = d.name;
      f.run_time_state = detail::is_run_time_state<T>(d.pointer, run_time_matched);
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
  by_name_[entry->name] = entry.get();
  by_type_[entry->type->type] = entry.get();
  entries_.push_back(std::move(entry));
}

}  // namespace motor
