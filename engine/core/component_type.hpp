#pragma once
// What the engine knows of a component class: its name, how to make one, and which
// phases it takes part in. A class opts into a phase by defining a public member
// function of the phase's name:
//
//   void on_creation();            once, when its object is built (or first switched on)
//   void on_enabled();             each time it becomes live (enabled, object active)
//   void on_disabled();            each time it stops being live
//   void before_first_frame();     once, in the frame after it first became live
//   void each_frame();
//   void after_each_frame();
//   void each_physics_step();
//   void body_entered(Collider& other);   other body entered this object's volume
//   void body_left(Collider& other);      or left it
//   void gui_pass();               immediate-mode GUI drawing and clicks
//   void after_camera_renders();   right after this object's camera has drawn
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/phases.hpp"

namespace motor {

class Component;
class Collider;

struct ComponentType {
  using Call = void (*)(Component&);
  using ColliderCall = void (*)(Component&, Collider&);

  std::string name;
  std::type_index type = typeid(void);
  std::unique_ptr<Component> (*create)() = nullptr;

  Call on_creation = nullptr;
  Call on_enabled = nullptr;
  Call on_disabled = nullptr;
  Call before_first_frame = nullptr;
  Call listed[kListedPhaseCount] = {};
  ColliderCall body_entered = nullptr;
  ColliderCall body_left = nullptr;
  Call after_camera_renders = nullptr;
};

namespace detail {
template <class T, auto Method>
void call(Component& c) { (static_cast<T&>(c).*Method)(); }
template <class T, auto Method>
void call_with_collider(Component& c, Collider& other) { (static_cast<T&>(c).*Method)(other); }
std::string demangle(const char* mangled);
}  // namespace detail

/// The one description of T, built on first use.
template <class T>
const ComponentType& component_type_of() {
  static const ComponentType type = [] {
    ComponentType t;
    t.name = detail::demangle(typeid(T).name());
    t.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>)
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    if constexpr (requires(T& x) { x.on_creation(); }) t.on_creation = &detail::call<T, &T::on_creation>;
    if constexpr (requires(T& x) { x.on_enabled(); }) t.on_enabled = &detail::call<T, &T::on_enabled>;
    if constexpr (requires(T& x) { x.on_disabled(); }) t.on_disabled = &detail::call<T, &T::on_disabled>;
    if constexpr (requires(T& x) { x.before_first_frame(); })
      t.before_first_frame = &detail::call<T, &T::before_first_frame>;
    auto listed = [&t](Phase p, ComponentType::Call c) { t.listed[static_cast<std::size_t>(p)] = c; };
    if constexpr (requires(T& x) { x.each_physics_step(); })
      listed(Phase::EachPhysicsStep, &detail::call<T, &T::each_physics_step>);
    if constexpr (requires(T& x) { x.each_frame(); }) listed(Phase::EachFrame, &detail::call<T, &T::each_frame>);
    if constexpr (requires(T& x) { x.after_each_frame(); })
      listed(Phase::AfterEachFrame, &detail::call<T, &T::after_each_frame>);
    if constexpr (requires(T& x) { x.gui_pass(); }) listed(Phase::GuiPass, &detail::call<T, &T::gui_pass>);
    if constexpr (requires(T& x, Collider& c) { x.body_entered(c); })
      t.body_entered = &detail::call_with_collider<T, &T::body_entered>;
    if constexpr (requires(T& x, Collider& c) { x.body_left(c); })
      t.body_left = &detail::call_with_collider<T, &T::body_left>;
    if constexpr (requires(T& x) { x.after_camera_renders(); })
      t.after_camera_renders = &detail::call<T, &T::after_camera_renders>;
    return t;
  }();
  return type;
}

}  // namespace motor
