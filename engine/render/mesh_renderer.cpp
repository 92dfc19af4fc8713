#include "engine/render/mesh_renderer.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace motor {

std::shared_ptr<Mesh> MeshHolder::shared_mesh() {
  if (mesh.ptr || primitive.empty()) return mesh.ptr;
  if (primitive == "box")
    mesh.ptr = Mesh::box();
  else if (primitive == "plane")
    mesh.ptr = Mesh::plane();
  else if (primitive == "cylinder")
    mesh.ptr = Mesh::cylinder();
  else if (primitive == "sphere")
    mesh.ptr = Mesh::sphere();
  return mesh.ptr;
}

std::shared_ptr<Material> MeshRenderer::shared_material() const {
  return materials.empty() ? nullptr : materials.front().ptr;
}

Material& MeshRenderer::material() {
  if (materials.empty()) materials.emplace_back();
  auto& first = materials.front();
  if (!own_copy_ || !first.ptr) {
    first.ptr = first.ptr ? first.ptr->clone() : std::make_shared<Material>();
    first.path.clear();
    own_copy_ = true;
  }
  return *first.ptr;
}

void MeshRenderer::set_material(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.emplace_back();
  materials.front().ptr = std::move(m);
  materials.front().path.clear();
  own_copy_ = false;
}

Material* MeshRenderer::material_for(std::size_t index) const {
  if (materials.empty()) return nullptr;
  return materials[std::min(index, materials.size() - 1)].get();
}

void MeshRenderer::on_enabled() {
  if (Renderer* r = world().service<Renderer>()) r->add(this);
}
void MeshRenderer::on_disabled() {
  if (Renderer* r = world().service<Renderer>()) r->remove(this);
}

}  // namespace motor
