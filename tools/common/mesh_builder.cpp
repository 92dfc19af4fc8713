/*
 * Builds triangle meshes from simple shapes, kept as one sub-mesh per material. Larger shapes
 * reduce to quad and triangle: the boxes and the cylinder call them, rounded_box makes an outline
 * for extrude, and extrude uses triangulate for its caps. quad, triangle and add_triangles apply
 * the current transform, and add stores the vertex with the current colour in the current
 * material's sub-mesh. Material, transform and colour are therefore state to set before a shape is
 * added; changing them leaves earlier vertices alone.
 */
#include "tools/common/mesh_builder.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tools {

namespace {

/// Twice the signed area of a polygon: positive when it runs counter-clockwise.
float twice_area(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a;
}

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

}  // namespace

void MeshBuilder::use_material(int material) { material_ = material; }

// Normals need the inverse transpose to stay square to their surface under uneven scaling, so the
// matrix must be invertible. Doubling x turns the normal (1,1,0) into (0.5,1,0) before it is
// normalised.
void MeshBuilder::set_transform(const glm::mat4& transform) {
  transform_ = transform;
  normal_matrix_ = glm::transpose(glm::inverse(glm::mat3(transform)));
}

void MeshBuilder::set_color(glm::vec4 color) { color_ = color; }

// Makes the sub-mesh on first use. Callers fetch it again after their add calls instead of holding
// the reference.
SubMesh& MeshBuilder::current() {
  for (SubMesh& s : subs_)
    if (s.material == material_) return s;
  subs_.push_back(SubMesh{material_, {}, {}});
  return subs_.back();
}

// Expects position and normal already transformed. The returned index counts within the current
// sub-mesh only, so the material must not change between add and the use of its index.
std::uint32_t MeshBuilder::add(glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  SubMesh& s = current();
  if (color_ != glm::vec4(1)) has_colors_ = true;
  s.vertices.push_back(Vertex{position, normal, uv, color_});
  return static_cast<std::uint32_t>(s.vertices.size() - 1);
}

// The normal, and not the order of the corners, decides the winding: b and c are swapped when the
// cross product of the placed corners points away from it. Testing after the transform makes
// mirroring transforms come out right as well.
void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal) {
  const glm::vec3 pa = glm::vec3(transform_ * glm::vec4(a, 1)), pb = glm::vec3(transform_ * glm::vec4(b, 1)),
                  pc = glm::vec3(transform_ * glm::vec4(c, 1));
  const glm::vec3 n = glm::normalize(normal_matrix_ * normal);
  const std::uint32_t ia = add(pa, n, {0, 1}), ib = add(pb, n, {0, 0}), ic = add(pc, n, {1, 0});
  auto& idx = current().indices;
  if (glm::dot(glm::cross(pb - pa, pc - pa), n) > 0)
    idx.insert(idx.end(), {ia, ib, ic});
  else
    idx.insert(idx.end(), {ia, ic, ib});
}

// Corners go round the edge. b gets uv_lo and d gets uv_hi, so with a to b running upward the
// smaller v is at the top.
void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec2 uv_lo,
                       glm::vec2 uv_hi) {
  glm::vec3 p[4] = {a, b, c, d};
  for (glm::vec3& v : p) v = glm::vec3(transform_ * glm::vec4(v, 1));
  const glm::vec3 n = glm::normalize(normal_matrix_ * normal);
  const std::uint32_t i0 = add(p[0], n, {uv_lo.x, uv_hi.y}), i1 = add(p[1], n, uv_lo), i2 = add(p[2], n, {uv_hi.x, uv_lo.y}),
                      i3 = add(p[3], n, uv_hi);
  // Both triangles turn the same way as a-b-c: decide once, as the shape is planar.
  auto& idx = current().indices;
  if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n) > 0)
    idx.insert(idx.end(), {i0, i1, i2, i0, i2, i3});
  else
    idx.insert(idx.end(), {i0, i2, i1, i0, i3, i2});
}

void MeshBuilder::box(glm::vec3 lo, glm::vec3 hi) {
  const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
  quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {-1, 0, 0});
  quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {0, 1, 0});
  quad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {0, -1, 0});
  quad({x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {0, 0, 1});
  quad({x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {0, 0, -1});
}

void MeshBuilder::bevelled_box(glm::vec3 lo, glm::vec3 hi, float bevel) {
  const glm::vec3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
  bevel = std::clamp(bevel, 0.0f, std::min({e.x, e.y, e.z}));
  // A box from 0 to 4 with bevel 0.5 has centre 2, half size 2 and inner 1.5: face corners lie at
  // 0.5 and 3.5, on the planes 0 and 4.
  const glm::vec3 inner = e - glm::vec3(bevel);
  // A point of the box from signs per axis: +-1 puts it on a face, 0 inside the bevel's span.
  auto at = [&](glm::vec3 s) { return c + s * inner; };
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 n(0), corner[4];
      n[axis] = side;
      const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k) {
        glm::vec3 s(0);
        s[u] = su[k];
        s[v] = sv[k];
        corner[k] = at(s);
        corner[k][axis] = c[axis] + side * e[axis];
      }
      quad(corner[0], corner[1], corner[2], corner[3], n);
    }
  // Each edge: a strip between the two faces that meet there, along the third axis.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) {
      const int along = 3 - a - b;
      for (float sa : {-1.0f, 1.0f})
        for (float sb : {-1.0f, 1.0f}) {
          glm::vec3 n(0);
          n[a] = sa;
          n[b] = sb;
          glm::vec3 p[4];
          for (int k = 0; k < 4; ++k) {
            glm::vec3 s(0);
            // k walks round the strip: 0 and 1 at the low end, 2 and 3 at the high end, with 0 and
            // 3 on face a.
            s[along] = k < 2 ? -1.0f : 1.0f;
            s[a] = sa;
            s[b] = sb;
            p[k] = at(s);
            // one corner on face a, the other on face b
            const int on = (k == 0 || k == 3) ? a : b;
            p[k][on] = c[on] + s[on] * e[on];
          }
          quad(p[0], p[1], p[2], p[3], glm::normalize(n));
        }
    }
  // Each corner: a triangle joining the three strips.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const glm::vec3 s{sx, sy, sz};
        glm::vec3 p[3];
        for (int axis = 0; axis < 3; ++axis) {
          p[axis] = at(s);
          // Pushing out one axis at a time lands on the corner of that axis's face, so the
          // triangle meets the faces and strips exactly.
          p[axis][axis] = c[axis] + s[axis] * e[axis];
        }
        triangle(p[0], p[1], p[2], glm::normalize(s));
      }
}

void MeshBuilder::rounded_box(glm::vec3 lo, glm::vec3 hi, float radius, int segments) {
  radius = std::clamp(radius, 0.0f, std::min(hi.x - lo.x, hi.z - lo.z) * 0.5f);
  segments = std::max(segments, 1);
  std::vector<glm::vec2> outline;
  const glm::vec2 centres[4] = {{hi.x - radius, hi.z - radius},
                                {lo.x + radius, hi.z - radius},
                                {lo.x + radius, lo.z + radius},
                                {hi.x - radius, lo.z + radius}};
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= segments; ++i) {
      const float a = std::numbers::pi_v<float> * 0.5f *
                      (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(segments));
      const glm::vec2 p = centres[corner] + radius * glm::vec2(std::cos(a), std::sin(a));
      // Drops repeated points: radius 0 puts a corner's whole arc on one point, and the largest
      // radius joins the end of one arc to the start of the next on the shorter sides.
      if (outline.empty() || glm::distance(outline.back(), p) > 1e-6f) outline.push_back(p);
    }
  if (outline.size() > 1 && glm::distance(outline.front(), outline.back()) < 1e-6f) outline.pop_back();
  extrude(outline, lo.y, hi.y);
}

void MeshBuilder::cylinder(glm::vec3 base, glm::vec3 axis, float radius, int segments) {
  const float length = glm::length(axis);
  if (length <= 0 || segments < 3) throw std::invalid_argument("a cylinder needs a length and three sides");
  const glm::vec3 d = axis / length;
  // u: the up axis made square to d (or forward when d is nearly up); v completes the frame.
  const glm::vec3 ref = std::abs(d.y) > 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Taking out the part of ref along d leaves a vector square to it; were ref parallel to d,
  // nothing would remain to normalise. The axis (0,2,0) gives d (0,1,0), u (0,0,1) and v (1,0,0).
  const glm::vec3 u = glm::normalize(ref - d * glm::dot(ref, d)), v = glm::cross(d, u);
  const glm::vec3 top = base + axis;
  const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1), am = (a0 + a1) / 2;
    const glm::vec3 r0 = (std::cos(a0) * u + std::sin(a0) * v) * radius;
    const glm::vec3 r1 = (std::cos(a1) * u + std::sin(a1) * v) * radius;
    quad(base + r0, base + r1, top + r1, top + r0, std::cos(am) * u + std::sin(am) * v);
    triangle(top, top + r0, top + r1, d);
    triangle(base, base + r1, base + r0, -d);
  }
}

void MeshBuilder::extrude(const std::vector<glm::vec2>& outline_xz, float y0, float y1) {
  if (outline_xz.size() < 3) throw std::invalid_argument("an outline needs three corners");
  std::vector<glm::vec2> p = outline_xz;
  if (twice_area(p) < 0) std::reverse(p.begin(), p.end());
  const std::vector<std::uint32_t> tris = triangulate(p);  // refuses a bad outline before anything is added
  float along = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 a = p[i], b = p[(i + 1) % p.size()];
    // The edge from (0,0) to (2,0) has dir (2,0) and so the normal (0,0,-1), away from an inside
    // at positive z.
    const glm::vec2 dir = b - a;
    const float len = glm::length(dir);
    if (len <= 0) continue;
    // Counter-clockwise in (x, z): the outside of an edge is on its right.
    const glm::vec3 n{dir.y / len, 0, -dir.x / len};
    // u continues from wall to wall, so a texture runs unbroken round the outline: sides of 2
    // cover 0 to 2, then 2 to 4.
    quad({a.x, y0, a.y}, {a.x, y1, a.y}, {b.x, y1, b.y}, {b.x, y0, b.y}, n, {along, y0}, {along + len, y1});
    along += len;
  }
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec2 a = p[tris[i]], b = p[tris[i + 1]], c = p[tris[i + 2]];
    triangle({a.x, y1, a.y}, {b.x, y1, b.y}, {c.x, y1, c.y}, {0, 1, 0});
    triangle({a.x, y0, a.y}, {b.x, y0, b.y}, {c.x, y0, c.y}, {0, -1, 0});
  }
}

// Keeps the winding of the given triangles, unlike triangle(), and checks all indices before
// adding a vertex, so a bad index adds nothing.
void MeshBuilder::add_triangles(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
  if (indices.size() % 3) throw std::invalid_argument("triangles need three indices each");
  for (std::uint32_t i : indices)
    if (i >= vertices.size()) throw std::invalid_argument("a triangle's index is past its vertices");
  const glm::vec4 color = color_;
  // A mirroring transform turns every triangle inside out: swap two corners back.
  const bool mirrored = glm::determinant(glm::mat3(transform_)) < 0;
  // The sub-mesh may hold vertices already: with 4 there, indices 0, 1, 2 become 4, 5, 6, or 4, 6,
  // 5 when mirrored.
  const auto first = static_cast<std::uint32_t>(current().vertices.size());
  for (const Vertex& v : vertices) {
    // add() reads the colour from color_, so each vertex's own is put there and the caller's
    // restored afterwards.
    color_ = v.color;
    add(glm::vec3(transform_ * glm::vec4(v.position, 1)), glm::normalize(normal_matrix_ * v.normal), v.uv);
  }
  color_ = color;
  auto& idx = current().indices;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = first + indices[i], b = first + indices[i + 1], c = first + indices[i + 2];
    if (mirrored)
      idx.insert(idx.end(), {a, c, b});
    else
      idx.insert(idx.end(), {a, b, c});
  }
}

// Material indices carry over unchanged, so both builders must number materials alike. The other's
// stored vertices, with its transform already in them, go through this builder's transform too.
void MeshBuilder::append(const MeshBuilder& other) {
  const int material = material_;
  for (const SubMesh& s : other.sub_meshes()) {
    material_ = s.material;
    add_triangles(s.vertices, s.indices);
  }
  material_ = material;
}

// Ear clipping: cuts off one corner at a time until three are left, so n corners give n - 2
// triangles. The result holds indices into the outline as given, wound counter-clockwise even when
// the outline is not.
std::vector<std::uint32_t> triangulate(const std::vector<glm::vec2>& outline) {
  const std::size_t n = outline.size();
  if (n < 3 || std::abs(twice_area(outline)) < 1e-12f) throw std::invalid_argument("the outline has no area");
  // Two edges that are not neighbours may not meet.
  auto crosses = [](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a), d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
  };
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      if (crosses(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n]))
        throw std::invalid_argument("the outline crosses itself");
    }
  std::vector<std::uint32_t> left(n), out;
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = static_cast<std::uint32_t>(i);
  if (twice_area(outline) < 0) std::reverse(left.begin(), left.end());
  auto inside = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return cross2(b - a, p - a) >= 0 && cross2(c - b, p - b) >= 0 && cross2(a - c, p - c) >= 0;
  };
  while (left.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size() && !clipped; ++i) {
      const std::size_t ip = (i + left.size() - 1) % left.size(), in = (i + 1) % left.size();
      const glm::vec2 a = outline[left[ip]], b = outline[left[i]], c = outline[left[in]];
      if (cross2(b - a, c - b) <= 0) continue;  // a reflex or straight corner is no ear
      bool empty = true;
      for (std::size_t j = 0; j < left.size() && empty; ++j)
        if (j != ip && j != i && j != in && inside(outline[left[j]], a, b, c)) empty = false;
      if (!empty) continue;
      out.insert(out.end(), {left[ip], left[i], left[in]});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    // Without this throw, a round that finds no ear would repeat for ever.
    if (!clipped) throw std::invalid_argument("the outline crosses itself");
  }
  if (left.size() == 3) out.insert(out.end(), {left[0], left[1], left[2]});
  return out;
}

}  // namespace tools
