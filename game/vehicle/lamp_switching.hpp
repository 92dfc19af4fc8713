#pragma once
// What the light components of the vehicle share: copying switch flags onto lamp
// objects, and reading the driver's keys.
//
// A lamp field the scene left empty is skipped rather than dereferenced, so a bus
// model without, say, a cabin light still runs its other lamps.
#include <initializer_list>
#include <span>

#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/input/keys.hpp"

namespace motor {
class Component;
class Input;
}  // namespace motor

namespace busao::lamps {

/// Makes `lamp` active or inactive; nothing when the field is empty.
void show(const motor::Ref<motor::SceneObject>& lamp, bool on);

/// A lamp object and the flag that it follows.
struct Follower {
  const motor::Ref<motor::SceneObject>* lamp;
  const bool* flag;
};

/// The first steps of every light component's frame: the first lamp always follows
/// its flag; then, while `in_vehicle` stays true (re-read after each switch, since a
/// lamp's own components run as it is switched), each further lamp does. Returns
/// false when a step stopped the frame.
bool follow_flags(std::span<const Follower> followers, const bool& in_vehicle);
inline bool follow_flags(std::initializer_list<Follower> followers, const bool& in_vehicle) {
  return follow_flags(std::span<const Follower>(followers.begin(), followers.size()), in_vehicle);
}

/// A key and the flag it toggles.
struct KeyToggle {
  motor::Key key;
  bool* flag;
};

/// Toggles the flag of every key that went down this frame, in list order.
void toggle_by_keys(const motor::Input* input, std::span<const KeyToggle> keys);
inline void toggle_by_keys(const motor::Input* input, std::initializer_list<KeyToggle> keys) {
  toggle_by_keys(input, std::span<const KeyToggle>(keys.begin(), keys.size()));
}

/// The world's input service, or null in a world that has none.
const motor::Input* input_of(const motor::Component& component);
bool went_down(const motor::Input* input, motor::Key key);
bool held(const motor::Input* input, motor::Key key);

}  // namespace busao::lamps
