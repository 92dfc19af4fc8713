#pragma once
// Triangle meshes: vertex streams, an index list and sub-meshes (ranges of the
// index list that each take one material of the renderer). Primitives are built
// here; glTF files are read by gltf_model.hpp.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/math.hpp"

namespace motor {

class Mesh;

/// A range of a mesh's index list drawn with one material.
struct SubMesh {
  std::uint32_t first_index = 0;
  std::uint32_t index_count = 0;
};

/// One part for Mesh::combine: a mesh and the matrix that places its vertices.
struct CombineEntry {
  std::shared_ptr<const Mesh> mesh;
  Mat4 matrix{1.0f};
};

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh {
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;   ///< empty, or one per position
  std::vector<Vec2> uvs;       ///< empty, or one per position (v = 0 is the texture's top row)
  std::vector<Color> colors;   ///< empty, or one per position (white when empty)
  std::vector<std::uint32_t> indices;  ///< triangles, counter-clockwise seen from outside
  std::vector<SubMesh> sub_meshes;     ///< empty means one sub-mesh over every index

  std::size_t vertex_count() const { return positions.size(); }
  /// The sub-meshes as drawn: sub_meshes, or one covering every index. Asked for
  /// every draw, so it hands out a view: good until the mesh changes.
  std::span<const SubMesh> draw_ranges() const;
  Bounds bounds() const;

  /// Call after changing the vertex streams or indices, so backends upload again.
  void mark_changed() { ++revision_; }
  std::uint64_t revision() const { return revision_; }
  /// Normals from the triangles, each vertex the area-weighted mean of its faces.
  void recalculate_normals();

  /// Replaces this mesh with every entry's vertices placed by its matrix (normals by
  /// its inverse transpose), all in one sub-mesh. Entries without a mesh are skipped;
  /// streams some parts lack are filled with defaults (up normal, uv 0, white).
  void combine(std::span<const CombineEntry> entries);

  /// A box of `size` centred on the origin, 24 vertices (flat faces).
  static std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
  /// A flat square of `size` on the x/z plane facing +y, centred on the origin.
  static std::shared_ptr<Mesh> plane(Vec2 size = {10, 10}, int subdivisions = 1);
  /// An upright cylinder of `radius` and `height` centred on the origin, with caps.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  /// The sphere primitive: radius 0.5 (1 unit across) centred on the origin.
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int rings = 16, int segments = 32);

  /// The backend's device copy (an opaque handle with its own deleter).
  std::shared_ptr<void> device;
  std::uint64_t device_revision = 0;

 private:
  std::uint64_t revision_ = 1;
  mutable SubMesh whole_{};  // draw_ranges' one range over every index
};

}  // namespace motor
