#include "engine/render/light.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace motor {

void Light::on_enabled() {
  if (Renderer* r = world().service<Renderer>()) r->add(this);
}
void Light::on_disabled() {
  if (Renderer* r = world().service<Renderer>()) r->remove(this);
}

}  // namespace motor
