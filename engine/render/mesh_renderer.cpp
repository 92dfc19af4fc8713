#include "engine/render/mesh_renderer.hpp"

#include <algorithm>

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
  else if (primitive == "sphere") {
    mesh.ptr = Mesh::sphere();
    // A passenger's head far down the road is a few pixels across: a sphere of 1,024
    // triangles there costs the frame as much as the bus's body. These stay within a
    // third of a pixel of the full sphere's outline at the sizes they are drawn.
    static const std::vector<Coarse> kCoarseSpheres = {
        {24, Mesh::sphere(0.5f, 10, 20)},
        {8, Mesh::sphere(0.5f, 6, 12)},
    };
    coarse_ = kCoarseSpheres;
    coarse_for_ = mesh.ptr.get();
    coarse_revision_ = mesh.ptr->revision();
  }
  return mesh.ptr;
}

std::shared_ptr<const Mesh> MeshHolder::mesh_for_pixels(float pixels) {
  std::shared_ptr<const Mesh> chosen = shared_mesh();
  if (chosen && !coarse_for_ && !coarse.empty()) {
    // The scene's stand-ins, taken as the mesh is now: finest (largest size) first.
    for (const CoarseMesh& c : coarse)
      if (c.mesh.ptr && !c.mesh.ptr->indices.empty()) coarse_.push_back({c.below_pixels, c.mesh.ptr});
    std::sort(coarse_.begin(), coarse_.end(), [](const Coarse& a, const Coarse& b) { return a.below_pixels > b.below_pixels; });
    coarse_for_ = chosen.get();
    coarse_revision_ = chosen->revision();
  }
  // A primitive someone has changed (coloured, bent) has no stand-in any more.
  if (!chosen || chosen.get() != coarse_for_ || chosen->revision() != coarse_revision_) return chosen;
  for (const Coarse& c : coarse_)
    if (pixels < c.below_pixels) chosen = c.mesh;
  return chosen;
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
