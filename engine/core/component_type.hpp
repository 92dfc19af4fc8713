#pragma once
// What the engine knows of a component class: its name, how to make one, and which
// phases it takes part in. A class declares its phases in one constant and defines a
// public member function of each phase's name:
//
//   class Pisca : public motor::Component {
//    public:
//     static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kEachFrame;
//     void on_creation();
//     void each_frame();
//   };
//
// The declaration is checked when the class is registered: a listed phase without a
// public function of its name (misspelled, private, wrong parameters) does not compile,
// and neither does a public phase function that the list leaves out. A component that
// lists nothing is never called for any phase. The functions:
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
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/phases.hpp"

namespace motor {

class Component;
class Collider;

/// The phases a component class takes part in (see the top of this file).
struct PhaseSet {
  std::uint32_t bits = 0;
  constexpr PhaseSet operator|(PhaseSet other) const { return {bits | other.bits}; }
  constexpr bool has(PhaseSet phase) const { return (bits & phase.bits) == phase.bits && phase.bits != 0; }
};

inline constexpr PhaseSet kNoPhases{};
inline constexpr PhaseSet kOnCreation{1u << 0};
inline constexpr PhaseSet kOnEnabled{1u << 1};
inline constexpr PhaseSet kOnDisabled{1u << 2};
inline constexpr PhaseSet kBeforeFirstFrame{1u << 3};
inline constexpr PhaseSet kEachFrame{1u << 4};
inline constexpr PhaseSet kAfterEachFrame{1u << 5};
inline constexpr PhaseSet kEachPhysicsStep{1u << 6};
inline constexpr PhaseSet kBodyEntered{1u << 7};
inline constexpr PhaseSet kBodyLeft{1u << 8};
inline constexpr PhaseSet kGuiPass{1u << 9};
inline constexpr PhaseSet kAfterCameraRenders{1u << 10};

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

// Whether T has a public function of each phase's name, callable as the frame calls it.
template <class T>
concept HasOnCreation = requires(T& x) { x.on_creation(); };
template <class T>
concept HasOnEnabled = requires(T& x) { x.on_enabled(); };
template <class T>
concept HasOnDisabled = requires(T& x) { x.on_disabled(); };
template <class T>
concept HasBeforeFirstFrame = requires(T& x) { x.before_first_frame(); };
template <class T>
concept HasEachFrame = requires(T& x) { x.each_frame(); };
template <class T>
concept HasAfterEachFrame = requires(T& x) { x.after_each_frame(); };
template <class T>
concept HasEachPhysicsStep = requires(T& x) { x.each_physics_step(); };
template <class T>
concept HasBodyEntered = requires(T& x, Collider& c) { x.body_entered(c); };
template <class T>
concept HasBodyLeft = requires(T& x, Collider& c) { x.body_left(c); };
template <class T>
concept HasGuiPass = requires(T& x) { x.gui_pass(); };
template <class T>
concept HasAfterCameraRenders = requires(T& x) { x.after_camera_renders(); };

// A listed phase needs its public function, and a public phase function needs its listing:
// either mismatch is a misspelling, a private function or a forgotten line.
template <class T>
constexpr bool check_phases() {
  static_assert(T::kPhases.has(kOnCreation) == HasOnCreation<T>,
                "kPhases must list kOnCreation exactly when the class has a public on_creation()");
  static_assert(T::kPhases.has(kOnEnabled) == HasOnEnabled<T>,
                "kPhases must list kOnEnabled exactly when the class has a public on_enabled()");
  static_assert(T::kPhases.has(kOnDisabled) == HasOnDisabled<T>,
                "kPhases must list kOnDisabled exactly when the class has a public on_disabled()");
  static_assert(T::kPhases.has(kBeforeFirstFrame) == HasBeforeFirstFrame<T>,
                "kPhases must list kBeforeFirstFrame exactly when the class has a public before_first_frame()");
  static_assert(T::kPhases.has(kEachFrame) == HasEachFrame<T>,
                "kPhases must list kEachFrame exactly when the class has a public each_frame()");
  static_assert(T::kPhases.has(kAfterEachFrame) == HasAfterEachFrame<T>,
                "kPhases must list kAfterEachFrame exactly when the class has a public after_each_frame()");
  static_assert(T::kPhases.has(kEachPhysicsStep) == HasEachPhysicsStep<T>,
                "kPhases must list kEachPhysicsStep exactly when the class has a public each_physics_step()");
  static_assert(T::kPhases.has(kBodyEntered) == HasBodyEntered<T>,
                "kPhases must list kBodyEntered exactly when the class has a public body_entered()");
  static_assert(T::kPhases.has(kBodyLeft) == HasBodyLeft<T>,
                "kPhases must list kBodyLeft exactly when the class has a public body_left()");
  static_assert(T::kPhases.has(kGuiPass) == HasGuiPass<T>,
                "kPhases must list kGuiPass exactly when the class has a public gui_pass()");
  static_assert(T::kPhases.has(kAfterCameraRenders) == HasAfterCameraRenders<T>,
                "kPhases must list kAfterCameraRenders exactly when the class has a public after_camera_renders()");
  return true;
}
}  // namespace detail

/// The one description of T, built on first use.
template <class T>
const ComponentType& component_type_of() {
  static_assert(detail::check_phases<T>());
  static const ComponentType type = [] {
    constexpr PhaseSet phases = T::kPhases;
    ComponentType t;
    t.name = detail::demangle(typeid(T).name());
    t.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>)
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    if constexpr (phases.has(kOnCreation)) t.on_creation = &detail::call<T, &T::on_creation>;
    if constexpr (phases.has(kOnEnabled)) t.on_enabled = &detail::call<T, &T::on_enabled>;
    if constexpr (phases.has(kOnDisabled)) t.on_disabled = &detail::call<T, &T::on_disabled>;
    if constexpr (phases.has(kBeforeFirstFrame)) t.before_first_frame = &detail::call<T, &T::before_first_frame>;
    auto listed = [&t](Phase p, ComponentType::Call c) { t.listed[static_cast<std::size_t>(p)] = c; };
    if constexpr (phases.has(kEachPhysicsStep)) listed(Phase::EachPhysicsStep, &detail::call<T, &T::each_physics_step>);
    if constexpr (phases.has(kEachFrame)) listed(Phase::EachFrame, &detail::call<T, &T::each_frame>);
    if constexpr (phases.has(kAfterEachFrame)) listed(Phase::AfterEachFrame, &detail::call<T, &T::after_each_frame>);
    if constexpr (phases.has(kGuiPass)) listed(Phase::GuiPass, &detail::call<T, &T::gui_pass>);
    if constexpr (phases.has(kBodyEntered)) t.body_entered = &detail::call_with_collider<T, &T::body_entered>;
    if constexpr (phases.has(kBodyLeft)) t.body_left = &detail::call_with_collider<T, &T::body_left>;
    if constexpr (phases.has(kAfterCameraRenders))
      t.after_camera_renders = &detail::call<T, &T::after_camera_renders>;
    return t;
  }();
  return type;
}

}  // namespace motor
