// Frames of the OpenGL renderer at 1280x720: 2,000 separate boxes against the same
// boxes combined into one mesh, and the test track with the bus at each quality level,
// from the chase camera and from the cab with its mirrors in view. Needs a display;
// run under xvfb-run for Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "app/engine.hpp"
#include "bench/gl_stage.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/window/sdl_window.hpp"
#include "game/cameras/cameras.hpp"

namespace {

using namespace motor;

// What the device was handed over `frames` frames, per frame, from the pipeline's own
// statistics: primitives into clipping, vertex and fragment shader runs. These count
// every pass (shadow map, each camera, the canvas), where the backend's triangles
// counter knows only the meshes it draws. Zeros when the driver lacks the queries.
struct PipelineCounts {
  double primitives = 0, vertices = 0, fragments = 0;
};

PipelineCounts pipeline_counts(World& w, int frames) {
  PipelineCounts c;
  if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return c;
  GLuint q[3];
  glGenQueries(3, q);
  const GLenum what[3] = {GL_CLIPPING_INPUT_PRIMITIVES_ARB, GL_VERTEX_SHADER_INVOCATIONS_ARB,
                          GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
  double* out[3] = {&c.primitives, &c.vertices, &c.fragments};
  // One query of a target may be open at a time; three targets, three queries.
  for (int i = 0; i < 3; ++i) glBeginQuery(what[i], q[i]);
  for (int i = 0; i < frames; ++i) w.run_frame(1.0 / 60);
  for (int i = 0; i < 3; ++i) glEndQuery(what[i]);
  for (int i = 0; i < 3; ++i) {
    GLuint64 v = 0;
    glGetQueryObjectui64v(q[i], GL_QUERY_RESULT, &v);
    *out[i] = static_cast<double>(v) / frames;
  }
  glDeleteQueries(3, q);
  return c;
}

void count_pipeline(benchmark::State& state, World& w) {
  // Two frames: the minimap draws every other one.
  const PipelineCounts c = pipeline_counts(w, 2);
  state.counters["prims"] = c.primitives;
  state.counters["vs"] = c.vertices;
  state.counters["fs"] = c.fragments;
}

constexpr int kBoxes = 2000;
constexpr int kColumns = 50;
constexpr float kSpacing = 2.5f;  // metres between boxes

// One window for the whole run: opening a context per benchmark costs seconds.
struct Stage : busao::bench::GlStage {
  static Stage* get() { return GlStage::get<Stage>(); }

  void build(bool combined) {
    World& w = engine->world;
    w.clear();
    SceneObject& cam = w.create_object("Camera");
    cam.node().set_position({kColumns * kSpacing * 0.5f, 25, -20});
    cam.node().set_euler({35, 0, 0});
    cam.add_component<Camera>().far_clip = 500;
    SceneObject& sun = w.create_object("Sun");
    sun.node().set_euler({50, -30, 0});
    sun.add_component<Light>();
    auto material = std::make_shared<Material>();
    material->color = {0.8f, 0.6f, 0.3f, 1};
    auto box = Mesh::box();
    std::vector<CombineEntry> entries;
    for (int i = 0; i < kBoxes; ++i) {
      const Vec3 p{static_cast<float>(i % kColumns) * kSpacing, 0.5f, static_cast<float>(i / kColumns) * kSpacing};
      if (combined) {
        entries.push_back({box, compose(p, Quat(1, 0, 0, 0), {1, 1, 1})});
        continue;
      }
      SceneObject& o = w.create_object("Box");
      o.node().set_position(p);
      o.add_component<MeshHolder>().set_mesh(box);
      o.add_component<MeshRenderer>().set_material(material);
    }
    if (combined) {
      auto merged = std::make_shared<Mesh>();
      merged->combine(entries);
      SceneObject& o = w.create_object("Merged");
      o.add_component<MeshHolder>().set_mesh(merged);
      o.add_component<MeshRenderer>().set_material(material);
    }
  }
};

void frames(benchmark::State& state, bool combined) {
  Stage* stage = Stage::get();
  if (!stage) {
    state.SkipWithError("no display can be opened (run under xvfb-run)");
    return;
  }
  stage->engine->renderer.set_quality_level(static_cast<int>(state.range(0)));
  stage->build(combined);
  stage->engine->world.run_frame(1.0 / 60);  // uploads happen in the first frame
  glFinish();
  for (auto _ : state) {
    stage->engine->world.run_frame(1.0 / 60);
    glFinish();  // count the device's work in the frame, as a swap would
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = stage->gl->draw_calls();
  state.counters["triangles"] = static_cast<double>(stage->gl->triangles());
  count_pipeline(state, stage->engine->world);
  stage->engine->world.clear();
}

// The test track as the game shows it: the bus on the road, its rig's camera, the
// mirrors, the minimap and the HUD.
void BM_TestTrack(benchmark::State& state) {
  Stage* stage = Stage::get();
  if (!stage) {
    state.SkipWithError("no display can be opened (run under xvfb-run)");
    return;
  }
  World& w = stage->engine->world;
  w.clear();
  stage->engine->renderer.set_quality_level(static_cast<int>(state.range(0)), true);
  stage->engine->scenes.load_now("test_track");
  w.run_frame(1.0 / 60);
  if (state.range(1) == 1) {
    // The cab view: step the rig on until the cab camera is the shown one.
    auto rigs = w.find_components<busao::Cameras>();
    for (int i = 0; i < 10 && !rigs.empty(); ++i) {
      Camera* shown = Camera::main(w);
      if (shown && shown->object().name() == "CameraCabine") break;
      rigs.front()->TeclaTrocarDeCamera();
      w.run_frame(1.0 / 60);
    }
    Camera* shown = Camera::main(w);
    if (!shown || shown->object().name() != "CameraCabine") {
      state.SkipWithError("the rig has no cab camera");
      return;
    }
  }
  for (int i = 0; i < 5; ++i) w.run_frame(1.0 / 60);  // uploads, first mirror pictures
  glFinish();
  for (auto _ : state) {
    w.run_frame(1.0 / 60);
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = stage->gl->draw_calls();
  state.counters["triangles"] = static_cast<double>(stage->gl->triangles());
  state.counters["shadow_tris"] = static_cast<double>(stage->gl->shadow_triangles());
  count_pipeline(state, w);
  state.SetLabel(std::string(state.range(1) ? "cab" : "chase") + ", quality " + std::to_string(state.range(0)));
  w.clear();
}

void BM_SeparateBoxes(benchmark::State& state) { frames(state, false); }
void BM_CombinedBoxes(benchmark::State& state) { frames(state, true); }

// Argument: the quality level (0 no shadows, 2 shadows and 4x anti-aliasing).
BENCHMARK(BM_SeparateBoxes)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombinedBoxes)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: the quality level, and the view (0 the chase camera, 1 the cab with its mirrors).
BENCHMARK(BM_TestTrack)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
