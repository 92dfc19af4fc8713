#pragma once
// Registers Animator with a catalog.
namespace motor {

class Catalog;

void register_anim_components(Catalog& catalog);

}  // namespace motor
