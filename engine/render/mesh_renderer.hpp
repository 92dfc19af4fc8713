#pragma once
// An object that draws a mesh: MeshHolder holds the (shared) mesh, MeshRenderer
// draws it with its materials, one per sub-mesh (the last repeats when there are
// fewer materials than sub-meshes).
#include <memory>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

/// A scene's stand-in for a MeshHolder's mesh: drawn while the mesh's radius on screen
/// is under `below_pixels`.
struct CoarseMesh {
  float below_pixels = 0;  ///< pixels of radius on screen
  Asset<Mesh> mesh;
};
BOOST_DESCRIBE_STRUCT(CoarseMesh, (), (below_pixels, mesh))

class MeshHolder : public Component {
 public:
  /// The shared mesh; several holders may point at one.
  Asset<Mesh> mesh;
  /// Scene files may name a primitive instead: "box", "plane", "cylinder", "sphere".
  std::string primitive;
  /// Coarser meshes of the same shape for when it is small on screen (a far tile of
  /// ground), good while `mesh` is the one the scene gave and unchanged.
  std::vector<CoarseMesh> coarse;

  /// The mesh drawn: `mesh`, else the named primitive (made on first use).
  std::shared_ptr<Mesh> shared_mesh();
  void set_mesh(std::shared_ptr<Mesh> m) {
    mesh.ptr = std::move(m);
    mesh.path.clear();
    coarse.clear();
    coarse_.clear();
    coarse_for_ = nullptr;
  }

  /// A stand-in with fewer triangles and the same shape to the eye.
  struct Coarse {
    float below_pixels = 0;             ///< drawn while the mesh's radius on screen is under this
    std::shared_ptr<const Mesh> mesh;
  };
  /// The mesh to draw for a radius of `pixels` on screen: a coarser one when the mesh
  /// has one for that size (the sphere primitive does, and a mesh the scene gave
  /// `coarse` stand-ins, while nobody changed it), else shared_mesh().
  std::shared_ptr<const Mesh> mesh_for_pixels(float pixels);

  BOOST_DESCRIBE_CLASS(MeshHolder, (), (mesh, primitive, coarse), (), ())

 private:
  std::vector<Coarse> coarse_;  // finest first; good while the mesh is coarse_for_ unchanged
  const Mesh* coarse_for_ = nullptr;
  std::uint64_t coarse_revision_ = 0;
};

class MeshRenderer : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnEnabled | motor::kOnDisabled;
  std::vector<Asset<Material>> materials;
  bool cast_shadows = true;

  /// The first shared material (null when there is none).
  std::shared_ptr<Material> shared_material() const;
  /// This renderer's own copy of its first material, made on first use so that other
  /// renderers sharing the material are not affected by changes.
  Material& material();
  /// Replaces the first material.
  void set_material(std::shared_ptr<Material> m);
  /// The material for sub-mesh `index` (the last one repeats), or null.
  Material* material_for(std::size_t index) const;

  void on_enabled();
  void on_disabled();

  BOOST_DESCRIBE_CLASS(MeshRenderer, (), (materials, cast_shadows), (), ())

 private:
  bool own_copy_ = false;
};

}  // namespace motor
