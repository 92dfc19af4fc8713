#include "engine/render/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace motor {

namespace {
constexpr float kPlaneTile = 10.0f;  // metres a plane's texture spans before it repeats
}  // namespace

std::span<const SubMesh> Mesh::draw_ranges() const {
  if (!sub_meshes.empty()) return sub_meshes;
  whole_ = SubMesh{0, static_cast<std::uint32_t>(indices.size())};
  return {&whole_, 1};
}

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  Bounds b{positions[0], positions[0]};
  for (const Vec3& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::recalculate_normals() {
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : kUp;
  mark_changed();
}

void Mesh::combine(std::span<const CombineEntry> entries) {
  Mesh out;
  for (const CombineEntry& e : entries) {
    if (!e.mesh) continue;
    const Mesh& m = *e.mesh;
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(e.matrix)));
    for (std::size_t v = 0; v < m.positions.size(); ++v) {
      out.positions.push_back(Vec3(e.matrix * Vec4(m.positions[v], 1)));
      const Vec3 n = v < m.normals.size() ? normal_matrix * m.normals[v] : kUp;
      out.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : kUp);
      out.uvs.push_back(v < m.uvs.size() ? m.uvs[v] : Vec2(0));
      out.colors.push_back(v < m.colors.size() ? m.colors[v] : Color{});
    }
    // A mirroring matrix turns the triangles inside out; wind them back.
    const bool mirrored = glm::determinant(glm::mat3(e.matrix)) < 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      out.indices.push_back(base + m.indices[i]);
      out.indices.push_back(base + m.indices[mirrored ? i + 2 : i + 1]);
      out.indices.push_back(base + m.indices[mirrored ? i + 1 : i + 2]);
    }
  }
  positions = std::move(out.positions);
  normals = std::move(out.normals);
  uvs = std::move(out.uvs);
  colors = std::move(out.colors);
  indices = std::move(out.indices);
  sub_meshes = {SubMesh{0, static_cast<std::uint32_t>(indices.size())}};
  mark_changed();
}

namespace {

// Adds a quad with corners a, b, c, d in order, wound so that its normal is n.
void add_quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (Vec3 p : {a, b, c, d}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
  m.uvs.insert(m.uvs.end(), {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)});
  const bool outward = glm::dot(glm::cross(b - a, c - a), n) > 0;
  if (outward)
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  const Vec3 h = size * 0.5f;
  // Each face: its normal and two in-plane axes (u to the right, v up as seen from outside).
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : faces) {
    const Vec3 c = f.n * h, u = f.u * h, v = f.v * h;
    add_quad(*m, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::plane(Vec2 size, int subdivisions) {
  auto m = std::make_shared<Mesh>();
  const int n = std::max(subdivisions, 1);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
      m->positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
      m->normals.push_back(kUp);
      m->uvs.push_back({u * size.x / kPlaneTile, v * size.y / kPlaneTile});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const auto a = static_cast<std::uint32_t>(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
      // cross(c - a, b - a) points up: +z cross +x = +y.
      m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
    }
  return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  const float step = 2.0f * std::numbers::pi_v<float> / segments;
  for (int i = 0; i < segments; ++i) {
    const float a0 = i * step, a1 = (i + 1) * step;
    const Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    // Side: a flat-ish quad with smooth normals.
    const auto base = static_cast<std::uint32_t>(m->positions.size());
    m->positions.insert(m->positions.end(), {d0 * radius + Vec3(0, -h, 0), d1 * radius + Vec3(0, -h, 0),
                                             d1 * radius + Vec3(0, h, 0), d0 * radius + Vec3(0, h, 0)});
    m->normals.insert(m->normals.end(), {d0, d1, d1, d0});
    const float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    m->uvs.insert(m->uvs.end(), {Vec2(u0, 1), Vec2(u1, 1), Vec2(u1, 0), Vec2(u0, 0)});
    const Vec3 mid = (d0 + d1) * 0.5f;
    const bool outward =
        glm::dot(glm::cross(m->positions[base + 1] - m->positions[base], m->positions[base + 2] - m->positions[base]), mid) > 0;
    if (outward)
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    // Caps: a fan triangle each.
    for (float side : {1.0f, -1.0f}) {
      const auto c = static_cast<std::uint32_t>(m->positions.size());
      const Vec3 n{0, side, 0};
      m->positions.insert(m->positions.end(), {Vec3(0, side * h, 0), d0 * radius + n * h, d1 * radius + n * h});
      m->normals.insert(m->normals.end(), {n, n, n});
      m->uvs.insert(m->uvs.end(), {Vec2(0.5f, 0.5f), Vec2(0.5f + d0.x * 0.5f, 0.5f + d0.z * 0.5f),
                                   Vec2(0.5f + d1.x * 0.5f, 0.5f + d1.z * 0.5f)});
      const bool up = glm::dot(glm::cross(m->positions[c + 1] - m->positions[c], m->positions[c + 2] - m->positions[c]), n) > 0;
      if (up)
        m->indices.insert(m->indices.end(), {c, c + 1, c + 2});
      else
        m->indices.insert(m->indices.end(), {c, c + 2, c + 1});
    }
  }
  return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= rings; ++r) {
    const float theta = pi * r / rings;  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      const float phi = 2 * pi * s / segments;
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const auto a = static_cast<std::uint32_t>(r * (segments + 1) + s), b = a + 1, c = a + segments + 1, d = c + 1;
      // Going down (c) and around (b): cross(b - a, c - a) points outward.
      m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
    }
  return m;
}

}  // namespace motor
