/*
 * Sends the product of time and speed, so raising `velocidade` from 1 to 2 at time 100 jumps the
 * value from 100 to 200.
 */
#include "game/world/agua.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace busao {

void Agua::each_frame() {
  if (auto* renderer = world().service<motor::Renderer>())
    renderer->set_global_float("u_tempo_agua", static_cast<float>(world().time().game_time * velocidade));
}

}  // namespace busao
