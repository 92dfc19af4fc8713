/*
 * Holds no state: followers and key toggles carry pointers into the calling component, so lamps
 * are read from its flags and a key press writes straight back to them.
 */
#include "game/vehicle/lamp_switching.hpp"

#include "engine/core/component.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"

namespace busao::lamps {

void show(const motor::Ref<motor::SceneObject>& lamp, bool on) {
  if (motor::SceneObject* object = lamp.get()) object->set_active(on);
}

bool follow_flags(std::span<const Follower> followers, const bool& in_vehicle) {
  for (const Follower& f : followers) {
    show(*f.lamp, *f.flag);
    // Tested after the last lamp too, so true means the flag held throughout. With three followers
    // and `in_vehicle` false, the first lamp is switched and the other two keep their state.
    if (!in_vehicle) return false;
  }
  return true;
}

void toggle_by_keys(const motor::Input* input, std::span<const KeyToggle> keys) {
  for (const KeyToggle& k : keys)
    if (went_down(input, k.key)) *k.flag = !*k.flag;
}

const motor::Input* input_of(const motor::Component& component) {
  return component.world().service<motor::Input>();
}

bool went_down(const motor::Input* input, motor::Key key) { return input && input->key_went_down(key); }

bool held(const motor::Input* input, motor::Key key) { return input && input->key_held(key); }

}  // namespace busao::lamps
