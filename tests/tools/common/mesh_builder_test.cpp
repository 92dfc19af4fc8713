/*
 * Tests the mesh builder by measuring the geometry it produces instead of comparing vertex lists,
 * so a shape may change its triangulation and still pass. Three helpers walk the triangles of all
 * sub-meshes: one sums the volume, one looks for unmatched edges, one compares normals with
 * winding. A shape needs all three, because a surface with a small hole can have nearly the right
 * volume and a closed one can still be lit from the wrong side. The remaining tests cover
 * transforms, the split by material and refused input.
 */
#include "tools/common/mesh_builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

namespace tools {
namespace {

/// The volume a closed mesh encloses: positive when every triangle faces out.
float signed_volume(const MeshBuilder& m) {
  // Sums the tetrahedra between the origin and each triangle. Parts that lie outside the shape
  // cancel out, so the shape need not contain the origin, but the surface must be closed for the
  // result to mean anything.
  float v = 0;
  for (const SubMesh& s : m.sub_meshes())
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const glm::vec3 a = s.vertices[s.indices[i]].position, b = s.vertices[s.indices[i + 1]].position,
                      c = s.vertices[s.indices[i + 2]].position;
      v += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
  return v;
}

/// Edges by their corners' positions that no triangle crosses the other way: none in a
/// closed surface whose triangles all wind the same way round.
int open_edges(const MeshBuilder& m) {
  // Vertices are matched by position rounded to a ten-thousandth of a metre, because faces with
  // different normals keep separate vertices at the same corner.
  auto key = [](glm::vec3 p) {
    return std::tuple{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
  };
  std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
  for (const SubMesh& s : m.sub_meshes())
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
      for (int e = 0; e < 3; ++e) {
        const auto a = key(s.vertices[s.indices[i + e]].position), b = key(s.vertices[s.indices[i + (e + 1) % 3]].position);
        // A side shorter than the rounding step collapses to a point and has no neighbour to
        // match, so it is left out.
        if (a == b) continue;
        auto back = edges.find({b, a});
        // A triangle using the edge from b to a cancels one waiting from a to b. Two triangles
        // that run along it in the same direction do not cancel, so a flipped face is counted as
        // open too.
        if (back != edges.end() && back->second > 0) {
          if (--back->second == 0) edges.erase(back);
        } else {
          ++edges[{a, b}];
        }
      }
  int open = 0;
  for (const auto& [edge, count] : edges) open += count;
  return open;
}

/// Every vertex's normal points the way its triangle faces.
bool normals_match_winding(const MeshBuilder& m) {
  for (const SubMesh& s : m.sub_meshes())
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const Vertex &a = s.vertices[s.indices[i]], &b = s.vertices[s.indices[i + 1]], &c = s.vertices[s.indices[i + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      // A triangle with almost no area has no dependable direction to compare with.
      if (glm::length(face) < 1e-9f) continue;
      if (glm::dot(face, a.normal) <= 0) return false;
    }
  return true;
}

// One row of the table: how to build the shape, and the volume it should hold within a tolerance
// that covers curves made of flat steps.
struct ShapeCase {
  const char* name;
  std::function<void(MeshBuilder&)> build;
  float volume;     // m³
  float tolerance;  // m³
};

TEST(MeshBuilder, EveryShapeIsClosedFacesOutAndHoldsItsVolume) {
  const float pi = std::numbers::pi_v<float>;
  // With a bevel of 0.1 the edges take 0.005 × 21.6 = 0.108 and the corners about 0.0067, which
  // leaves about 5.885 of the 6 m³.
  const float bevel = 0.1f;
  // A chamfered 1 × 2 × 3 box loses a prism along each edge (a right triangle of legs
  // `bevel` across) and, at each corner, all but a sixth of a cube of side `bevel`.
  const float chamfered =
      6.0f - bevel * bevel / 2 * (4 * (1 + 2 + 3) - 12 * 2 * bevel) - 8 * 5 * bevel * bevel * bevel / 6;
  const float r = 0.25f;
  const float rounded = 2 * (2 * 3 - (4 - pi) * r * r);  // about: 16 steps per corner
  const ShapeCase cases[] = {
      {"box", [](MeshBuilder& m) { m.box({0, 0, 0}, {1, 2, 3}); }, 6, 1e-4f},
      {"bevelled box", [&](MeshBuilder& m) { m.bevelled_box({0, 0, 0}, {1, 2, 3}, bevel); }, chamfered, 1e-3f},
      {"rounded box", [&](MeshBuilder& m) { m.rounded_box({-1, 0, -1.5f}, {1, 2, 1.5f}, r, 16); }, rounded, 2e-3f},
      {"cylinder along x", [](MeshBuilder& m) { m.cylinder({-0.5f, 0, 0}, {1, 0, 0}, 0.5f, 64); },
       pi * 0.25f, 3e-3f},
      {"upright cylinder", [](MeshBuilder& m) { m.cylinder({0, 0, 0}, {0, 3, 0}, 1, 64); }, pi * 3, 2e-2f},
      {"L-shaped building", [](MeshBuilder& m) { m.extrude({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 0, 10); },
       60, 1e-3f},
      {"the same outline clockwise",
       [](MeshBuilder& m) { m.extrude({{0, 3}, {1, 3}, {1, 1}, {4, 1}, {4, 0}, {0, 0}}, 0, 10); }, 60, 1e-3f},
  };
  // A fresh builder per case keeps volumes from adding up. The round shapes fall a little short: a
  // 64-sided polygon of radius 1 covers about 3.1365 instead of 3.1416, so the 3 m cylinder lacks
  // about 0.015, within its 0.02.
  for (const auto& c : cases) {
    MeshBuilder m;
    c.build(m);
    EXPECT_NEAR(signed_volume(m), c.volume, c.tolerance) << c.name;
    EXPECT_EQ(open_edges(m), 0) << c.name;
    EXPECT_TRUE(normals_match_winding(m)) << c.name;
  }
}

TEST(MeshBuilder, TransformsMoveShapesAndAMirrorKeepsThemFacingOut) {
  MeshBuilder moved, mirrored, scaled;
  // The rotation applies first and turns z into x, so the box's 0 to 2 in z becomes 0 to 2 in x;
  // the translation then makes it 10 to 12. In the other order the box would not land there.
  moved.set_transform(glm::translate(glm::mat4(1), {10, 0, 0}) *
                      glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 1, 0)));
  moved.box({0, 0, 0}, {1, 1, 2});
  for (const Vertex& v : moved.sub_meshes()[0].vertices) {
    EXPECT_GE(v.position.x, 10 - 1e-5f);
    EXPECT_LE(v.position.x, 12 + 1e-5f);
  }
  // A mirror reverses the winding of every triangle, so the builder has to turn them back or the
  // volume would come out as -2.
  mirrored.set_transform(glm::scale(glm::mat4(1), {-1, 1, 1}));
  mirrored.box({0, 0, 0}, {1, 1, 2});
  scaled.set_transform(glm::scale(glm::mat4(1), {2, 1, 1}));
  scaled.cylinder({0, 0, 0}, {0, 1, 0}, 1, 32);
  EXPECT_NEAR(signed_volume(moved), 2, 1e-4f);
  EXPECT_NEAR(signed_volume(mirrored), 2, 1e-4f);
  EXPECT_GT(signed_volume(scaled), 0);
  EXPECT_TRUE(normals_match_winding(mirrored));
  EXPECT_TRUE(normals_match_winding(scaled));

  // Appending applies the copy's own transform on top of positions that were already moved, and
  // has to handle the mirror in the same way.
  MeshBuilder copy;
  copy.set_transform(glm::scale(glm::mat4(1), {1, 1, -1}));
  copy.append(moved);
  EXPECT_NEAR(signed_volume(copy), 2, 1e-4f);
  EXPECT_TRUE(normals_match_winding(copy));
}

TEST(MeshBuilder, ShapesGoToTheSubMeshOfTheirMaterialInFirstUseOrder) {
  MeshBuilder m;
  m.use_material(3);
  m.box({0, 0, 0}, {1, 1, 1});
  m.use_material(1);
  m.set_color({1, 0, 0, 1});
  m.quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, -1});
  m.use_material(3);
  m.box({2, 0, 0}, {3, 1, 1});
  ASSERT_EQ(m.sub_meshes().size(), 2u);
  EXPECT_EQ(m.sub_meshes()[0].material, 3);
  // Both boxes of material 3 share the first sub-mesh although another material was used in
  // between: 12 triangles of 3 indices each, twice.
  EXPECT_EQ(m.sub_meshes()[0].indices.size(), 2u * 36);
  EXPECT_EQ(m.sub_meshes()[1].material, 1);
  EXPECT_EQ(m.sub_meshes()[1].vertices[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(m.sub_meshes()[0].vertices.back().color, glm::vec4(1, 0, 0, 1)) << "the colour holds until changed";
  EXPECT_TRUE(m.has_colors());
}

TEST(MeshBuilder, BadOutlinesCylindersAndTrianglesAreRefused) {
  MeshBuilder m;
  // The first call names vertex 2 of only two vertices; the next gives two indices, which is not a
  // whole triangle.
  EXPECT_THROW(m.add_triangles({Vertex{}, Vertex{}}, {0, 1, 2}), std::invalid_argument);
  EXPECT_THROW(m.add_triangles({Vertex{}, Vertex{}, Vertex{}}, {0, 1}), std::invalid_argument);
  EXPECT_THROW(m.extrude({{0, 0}, {1, 1}}, 0, 1), std::invalid_argument);
  EXPECT_THROW(m.extrude({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0, 1), std::invalid_argument) << "a bow tie crosses itself";
  EXPECT_THROW(m.cylinder({0, 0, 0}, {0, 0, 0}, 1), std::invalid_argument);
  // Refused calls must leave nothing behind, so input has to be checked before vertices are
  // stored.
  EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace tools
