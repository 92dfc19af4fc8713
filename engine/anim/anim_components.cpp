/*
 * Makes Animator known to a catalog through the catalog's typed add call.
 */
#include "engine/anim/anim_components.hpp"

#include "engine/anim/animator.hpp"
#include "engine/scene/catalog.hpp"

namespace motor {

void register_anim_components(Catalog& catalog) { catalog.add<Animator>(); }

}  // namespace motor
