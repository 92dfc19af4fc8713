#pragma once
// Triangle meshes built from simple shapes, for the asset generators (buses, maps).
//
// Axes are the game's: +x right, +y up, +z forward, metres. Every triangle winds so
// that cross(b - a, c - a) points out of the shape, as the engine expects. Shapes go
// into the sub-mesh of the current material, through the current transform, with the
// current vertex colour; a mesh's sub-meshes are kept in the order their materials
// were first used, so the same calls give the same mesh.
//
//   MeshBuilder mesh;
//   mesh.use_material(walls);
//   mesh.set_transform(glm::translate(glm::mat4(1), {10, 0, 4}));
//   mesh.extrude(footprint, 0, 12);    // a building 12 m tall
//   mesh.use_material(roof);
//   mesh.box({-5, 12, -3}, {5, 12.2f, 3});
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace tools {

/// One corner of a triangle.
struct Vertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};        ///< texture coordinates, v = 0 on the texture's top row
  glm::vec4 color{1};     ///< linear RGBA, multiplied with the material's colour
};

/// The triangles of one material.
struct SubMesh {
  int material = 0;  ///< the material's index in the file the mesh is written to
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle
};

class MeshBuilder {
 public:
  /// Later shapes go to the sub-mesh of `material` (an index the writer gave out).
  void use_material(int material);
  /// Later shapes are moved by `transform` (positions and normals); identity to start.
  void set_transform(const glm::mat4& transform);
  /// Later vertices carry `color`; white to start.
  void set_color(glm::vec4 color);

  /// A triangle a-b-c facing `normal`; the corners may run either way round.
  void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal);
  /// A flat quad a-b-c-d facing `normal` (the corners may run either way round); the
  /// texture's (lo.x, hi.y) (lo.x, lo.y) (hi.x, lo.y) (hi.x, hi.y) go on a, b, c, d.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec2 uv_lo = {0, 0},
            glm::vec2 uv_hi = {1, 1});
  /// An axis-aligned box from `lo` to `hi`, flat-shaded, each face textured 0..1.
  void box(glm::vec3 lo, glm::vec3 hi);
  /// A box whose twelve edges are cut off at 45° by `bevel` metres (a chamfer).
  void bevelled_box(glm::vec3 lo, glm::vec3 hi, float bevel);
  /// A box whose vertical edges are rounded with `radius`, in `segments` steps each
  /// (a footprint of rounded corners extruded from lo.y to hi.y).
  void rounded_box(glm::vec3 lo, glm::vec3 hi, float radius, int segments = 4);
  /// A closed cylinder from `base` along `axis` (its length is the cylinder's), in
  /// `segments` flat sides.
  void cylinder(glm::vec3 base, glm::vec3 axis, float radius, int segments = 24);
  /// A simple polygon of the x/z plane (x, z) raised from height `y0` to `y1`: its
  /// walls, a floor and a roof. Either way round; concave outlines are fine, crossing
  /// edges throw. The walls' texture runs in metres along the outline and up.
  void extrude(const std::vector<glm::vec2>& outline_xz, float y0, float y1);
  /// Ready-made triangles (a terrain grid with smooth normals, say) in the current
  /// material through the current transform: three indices into `vertices` per
  /// triangle, each wound so that cross(b - a, c - a) points out. The vertices keep
  /// their own colours.
  void add_triangles(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices);
  /// Adds every sub-mesh of `other` through the current transform, keeping their
  /// materials and colours.
  void append(const MeshBuilder& other);

  const std::vector<SubMesh>& sub_meshes() const { return subs_; }
  bool empty() const { return subs_.empty(); }
  /// True when some vertex is not white (a writer stores the colours then).
  bool has_colors() const { return has_colors_; }

 private:
  SubMesh& current();
  std::uint32_t add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv);

  std::vector<SubMesh> subs_;
  int material_ = 0;
  glm::mat4 transform_{1};
  glm::mat3 normal_matrix_{1};
  glm::vec4 color_{1};
  bool has_colors_ = false;
};

/// Triangulates a simple polygon (either way round) by ear clipping: index triples
/// into `outline`, each counter-clockwise in the polygon's own (x, y) axes.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline);

}  // namespace tools
