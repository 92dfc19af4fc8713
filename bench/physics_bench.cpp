// Costs of physics: a busy step over a big ground mesh, and the line tests that
// cameras make each frame against a city of static colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/world.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"

namespace {

using motor::Vec3;

struct Scene {
  Scene() {
    world.provide(&physics);
    world.add_system(&physics);
    world.log().set_quiet(true);
  }
  ~Scene() { world.clear(); }
  motor::PhysicsWorld physics;
  motor::World world;
};

/// A gently rolling grid of `cells` × `cells` quads (2 triangles each), `size` metres across.
std::shared_ptr<motor::TriangleMesh> terrain(int cells, float size) {
  auto m = std::make_shared<motor::TriangleMesh>();
  const float step = size / float(cells);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      const float px = -size / 2 + x * step, pz = -size / 2 + z * step;
      m->positions.push_back({px, 0.3f * std::sin(px * 0.05f) * std::cos(pz * 0.05f), pz});
    }
  const auto at = [cells](int x, int z) { return std::uint32_t(z * (cells + 1) + x); };
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x)
      m->indices.insert(m->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
  return m;
}

// 1,000 dynamic boxes falling onto and tumbling over a ground mesh of 100,000 triangles.
void StepThousandBoxesOnMeshGround(benchmark::State& state) {
  Scene s;
  auto ground = terrain(224, 400);  // 224² × 2 = 100,352 triangles
  s.world.create_object("chao").add_component<motor::MeshCollider>().set_mesh(ground);
  for (int i = 0; i < 1000; ++i) {
    motor::SceneObject& o = s.world.create_object("caixa");
    o.node().set_position({float(i % 32) * 3 - 48, 2.0f + float(i / 256) * 2, float((i / 32) % 8) * 3 - 12});
    o.add_component<motor::BoxCollider>();
    o.add_component<motor::RigidBody>().set_sleep_threshold(0);  // all awake: the worst case
  }
  for (int i = 0; i < 50; ++i) s.physics.physics_step(s.world, 0.02);  // landed and in contact
  for (auto _ : state) s.physics.physics_step(s.world, 0.02);
  state.counters["triangles"] = double(ground->triangle_count());
}
BENCHMARK(StepThousandBoxesOnMeshGround)->Unit(benchmark::kMillisecond);

// 1,000 line tests per frame against 10,000 static boxes on a 100 × 100 grid.
void ThousandLineTestsAmongTenThousandColliders(benchmark::State& state) {
  Scene s;
  for (int i = 0; i < 10'000; ++i) {
    motor::SceneObject& o = s.world.create_object("predio");
    o.node().set_position({float(i % 100) * 10 - 500, 2, float(i / 100) * 10 - 500});
    auto& c = o.add_component<motor::BoxCollider>();
    c.size = {4, 4, 4};
    c.refresh();
  }
  s.physics.physics_step(s.world, 0.02);
  int hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // Camera-length segments (up to 30 m) from points spread over the grid.
      const Vec3 a{float(i % 40) * 25 - 500, 1.5f, float(i / 40) * 40 - 500};
      const Vec3 b = a + Vec3{std::sin(float(i)) * 30, 1, std::cos(float(i)) * 30};
      hits += s.physics.line_test(a, b);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(ThousandLineTestsAmongTenThousandColliders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
