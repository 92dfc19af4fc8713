#include "game/scene_utils/otimizadormesh.hpp"

#include <memory>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace busao {

void OTIMIZADORMESH::before_first_frame() {
  std::vector<motor::MeshHolder*> holders;
  object().collect_components_in_children(holders);
  std::vector<motor::CombineEntry> entries(holders.size());
  for (std::size_t i = 0; i < holders.size(); ++i) {
    motor::MeshHolder& h = *holders[i];
    entries[i].mesh = h.shared_mesh();  // none for a holder that starts empty: skipped
    entries[i].matrix = h.node().local_to_world();
    h.object().set_active(false);
  }
  auto combined = std::make_shared<motor::Mesh>();
  combined->combine(entries);
  if (auto* own = object().get_component<motor::MeshHolder>()) own->set_mesh(combined);
  object().set_active(true);
  if (auto* collider = object().get_component<motor::MeshCollider>())
    collider->set_mesh(std::make_shared<motor::TriangleMesh>(motor::TriangleMesh{combined->positions, combined->indices}));
}

}  // namespace busao
