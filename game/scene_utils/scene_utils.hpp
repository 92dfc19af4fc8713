#pragma once
// Registers the scene utilities: trigger picture, proximity message, distance culling
// and mesh combining.
namespace motor {
class Catalog;
}

namespace busao {

void register_scene_utils(motor::Catalog& catalog);

}  // namespace busao
