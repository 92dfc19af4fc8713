#pragma once
// The generator's geometry: a mesh under construction and its binary glTF (.glb)
// form. Kept apart from the map code so the terrain, road and building builders
// only speak in quads and boxes.
//
// Axes are the game's: +x right (east), +y up, +z forward (north), metres. glTF's
// +x is our -x (see engine/render/gltf_model.cpp), so the writer mirrors x and turns
// the winding on the way out.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

struct V2 {
  double x = 0, z = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.z + b.z}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.z - b.z}; }
inline V2 operator*(V2 a, double s) { return {a.x * s, a.z * s}; }
inline double dot(V2 a, V2 b) { return a.x * b.x + a.z * b.z; }
inline double length(V2 a) { return std::sqrt(dot(a, a)); }
inline V2 normalize(V2 a) {
  const double l = length(a);
  return l > 0 ? a * (1 / l) : V2{0, 1};
}
/// The right-hand side of a direction on the ground (facing +z, right is +x).
inline V2 right_of(V2 d) { return {d.z, -d.x}; }

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline V3 normalize(V3 a) {
  const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return l > 0 ? a * (1 / l) : V3{0, 1, 0};
}
inline V3 at(V2 p, double y) { return {p.x, y, p.z}; }

struct Rgba {
  double r = 1, g = 1, b = 1, a = 1;
};
inline Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Rgba scaled(Rgba c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

/// One mesh with sub-meshes (one per material in the scene's MeshRenderer).
class MeshBuilder {
 public:
  struct Vertex {
    V3 p, n;
    double u = 0, v = 0;
    Rgba c;
  };

  explicit MeshBuilder(int sub_meshes = 1) : indices_(static_cast<std::size_t>(sub_meshes)) {}

  std::uint32_t vertex(V3 p, V3 n, double u, double v, Rgba c = {}) {
    vertices_.push_back({p, n, u, v, c});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
  }
  /// A triangle facing the side that cross(b - a, c - a) points to (the engine's rule:
  /// a, b = a + z, c = a + x faces up).
  void triangle(int sub, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    auto& list = indices_[static_cast<std::size_t>(sub)];
    list.insert(list.end(), {a, b, c});
  }
  /// A quad given by its corners as seen from its front: bottom-left, top-left,
  /// top-right, bottom-right. The texture's (u0, v0) lands on the top-left corner
  /// (v = 0 is a picture's top row).
  void quad(int sub, V3 bl, V3 tl, V3 tr, V3 br, Rgba col, double u0, double v0, double u1, double v1) {
    const V3 n = normalize(cross(tl - bl, br - bl));
    const auto a = vertex(bl, n, u0, v1, col), b = vertex(tl, n, u0, v0, col), c = vertex(tr, n, u1, v0, col),
               d = vertex(br, n, u1, v1, col);
    triangle(sub, a, b, c);
    triangle(sub, a, c, d);
  }
  /// A box of eight shared corners with rounded normals and no bottom: a third of the
  /// bytes of box(), for the thousands of trunks, posts and rails of the scenery.
  void lump(int sub, V3 base, double width, double height, double depth, double yaw, Rgba col);
  /// A box standing on `base` (its bottom centre), turned `yaw` radians about +y.
  void box(int sub, V3 base, double width, double height, double depth, double yaw, Rgba col, bool bottom = false);

  bool empty() const {
    for (const auto& l : indices_)
      if (!l.empty()) return false;
    return true;
  }
  std::size_t vertex_count() const { return vertices_.size(); }
  std::size_t triangle_count() const {
    std::size_t n = 0;
    for (const auto& l : indices_) n += l.size() / 3;
    return n;
  }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::vector<std::uint32_t>>& sub_meshes() const { return indices_; }
  std::vector<Vertex>& vertices() { return vertices_; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::vector<std::uint32_t>> indices_;
};

struct GlbOptions {
  bool uvs = true;
  bool colors = true;
};

/// The bytes of a binary glTF 2.0 file holding `mesh` as its one mesh on one node.
std::string to_glb(const MeshBuilder& mesh, const std::string& name, GlbOptions options = {});

}  // namespace mapgen
