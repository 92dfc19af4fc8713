// Frames of the OpenGL renderer at 1280x720: an empty frame (one box under the sky: what
// every frame pays for its pixels before it draws anything), 2,000 separate boxes against
// the same boxes combined into one mesh, and the test track with the bus at each quality level,
// from the chase camera and from the cab with its mirrors in view. Needs a display;
// run under xvfb-run for Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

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

  void build(bool combined, int boxes = kBoxes) {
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
    for (int i = 0; i < boxes; ++i) {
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

void frames(benchmark::State& state, bool combined, int boxes = kBoxes) {
  Stage* stage = Stage::get();
  if (!stage) {
    state.SkipWithError("no display can be opened (run under xvfb-run)");
    return;
  }
  stage->engine->renderer.set_quality_level(static_cast<int>(state.range(0)));
  stage->build(combined, boxes);
  stage->engine->world.run_frame(1.0 / 60);  // uploads happen in the first frame
  glFinish();
  for (auto _ : state) {
    stage->engine->world.run_frame(1.0 / 60);
    glFinish();  // count the device's work in the frame, as a swap would
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = stage->gl->draw_calls();
  state.counters["triangles"] = static_cast<double>(stage->gl->triangles());
  state.counters["window"] = stage->gl->drawing_into_window() ? 1 : 0;  // else our own framebuffer, copied
  count_pipeline(state, stage->engine->world);
  stage->engine->world.clear();
}

// Loads the test track at `quality`, in the chase view or (cab) the cab view; false
// (and the benchmark skipped) when it cannot.
bool load_track(benchmark::State& state, Stage*& stage, int quality, bool cab) {
  stage = Stage::get();
  if (!stage) {
    state.SkipWithError("no display can be opened (run under xvfb-run)");
    return false;
  }
  World& w = stage->engine->world;
  w.clear();
  stage->engine->renderer.set_quality_level(quality, true);
  stage->engine->scenes.load_now("test_track");
  w.run_frame(1.0 / 60);
  if (cab) {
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
      return false;
    }
  }
  for (int i = 0; i < 5; ++i) w.run_frame(1.0 / 60);  // uploads, first mirror pictures
  return true;
}

// The test track as the game shows it: the bus on the road, its rig's camera, the
// mirrors, the minimap and the HUD.
void BM_TestTrack(benchmark::State& state) {
  Stage* stage = nullptr;
  if (!load_track(state, stage, static_cast<int>(state.range(0)), state.range(1) == 1)) return;
  World& w = stage->engine->world;
  glFinish();
  // Per frame on average: cameras that draw every other frame make frames differ.
  double draws = 0, triangles = 0;
  for (auto _ : state) {
    w.run_frame(1.0 / 60);
    glFinish();
    draws += stage->gl->draw_calls();
    triangles += static_cast<double>(stage->gl->triangles());
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = draws / n;
  state.counters["triangles"] = triangles / n;
  state.counters["window"] = stage->gl->drawing_into_window() ? 1 : 0;
  state.counters["shadow_tris"] = static_cast<double>(stage->gl->shadow_triangles());
  count_pipeline(state, w);
  state.SetLabel(std::string(state.range(1) ? "cab" : "chase") + ", quality " + std::to_string(state.range(0)));
  w.clear();
}

// Where a test-track frame goes, pass by pass: stands in front of the OpenGL backend
// and, around each of its steps, waits for the device and counts the main thread's
// time, the triangles sent and (where the driver keeps pipeline statistics) the
// primitives set up and the fragments shaded. The frame's start (the screen's clear
// and the shadow map) is "inicio"; each camera is its object's name; the copies the
// mirrors make after their cameras are "entre"; the HUD "canvas"; the blit "fim".
class PassProbe : public RenderBackend {
 public:
  struct Totals {
    double ms = 0;
    double triangles = 0;
    double primitives = 0;
    double fragments = 0;
    int count = 0;
  };

  PassProbe(std::unique_ptr<RenderBackend> inner, gl::GlBackend& gl) : inner_(std::move(inner)), gl_(gl) {
    stats_ = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    if (stats_) glGenQueries(2, queries_);
  }
  ~PassProbe() override {
    if (stats_) glDeleteQueries(2, queries_);
  }
  std::unique_ptr<RenderBackend> release() { return std::move(inner_); }
  std::map<std::string, Totals>& totals() { return totals_; }

  const char* name() const override { return inner_->name(); }
  void begin_frame(Renderer& r) override {
    mark("entre");
    open();
    inner_->begin_frame(r);
    close("inicio");
  }
  void draw_camera(Renderer& r, const CameraView& v) override {
    mark("entre");
    open();
    inner_->draw_camera(r, v);
    close(v.camera->object().name());
  }
  void draw_canvases(Renderer& r, World& w) override {
    mark("entre");
    open();
    inner_->draw_canvases(r, w);
    close("canvas");
  }
  void end_frame(Renderer& r) override {
    mark("entre");
    open();
    inner_->end_frame(r);
    close("fim");
  }
  bool read_pixels(const Renderer& r, PixelRect rect, std::uint8_t* out) const override {
    return inner_->read_pixels(r, rect, out);
  }
  bool copy_to_texture(const Renderer& r, PixelRect rect, Texture& dest, int x, int y) const override {
    return inner_->copy_to_texture(r, rect, dest, x, y);
  }
  void quality_changed(Renderer& r, bool now) override { inner_->quality_changed(r, now); }

 private:
  using Clock = std::chrono::steady_clock;
  // What lies between two steps (the updates, the mirrors' copies) goes to `label`.
  void mark(const std::string& label) {
    glFinish();
    const auto now = Clock::now();
    if (last_) totals_[label].ms += std::chrono::duration<double, std::milli>(now - *last_).count();
    last_ = now;
  }
  void open() {
    glFinish();
    start_ = Clock::now();
    triangles_ = gl_.frame_triangles();
    if (stats_) {
      glBeginQuery(GL_CLIPPING_INPUT_PRIMITIVES_ARB, queries_[0]);
      glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries_[1]);
    }
  }
  void close(const std::string& label) {
    glFinish();
    const auto now = Clock::now();
    Totals& t = totals_[label];
    t.ms += std::chrono::duration<double, std::milli>(now - start_).count();
    // The counter restarts in begin_frame.
    t.triangles += static_cast<double>(gl_.frame_triangles() - (label == "inicio" ? 0 : triangles_));
    ++t.count;
    if (stats_) {
      glEndQuery(GL_CLIPPING_INPUT_PRIMITIVES_ARB);
      glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
      GLuint64 prims = 0, frags = 0;
      glGetQueryObjectui64v(queries_[0], GL_QUERY_RESULT, &prims);
      glGetQueryObjectui64v(queries_[1], GL_QUERY_RESULT, &frags);
      t.primitives += static_cast<double>(prims);
      t.fragments += static_cast<double>(frags);
    }
    last_ = Clock::now();
  }

  std::unique_ptr<RenderBackend> inner_;
  gl::GlBackend& gl_;
  bool stats_ = false;
  GLuint queries_[2] = {0, 0};
  Clock::time_point start_;
  std::optional<Clock::time_point> last_;
  std::int64_t triangles_ = 0;
  std::map<std::string, Totals> totals_;
};

// Arguments as BM_TestTrack's; per pass, counters of milliseconds (waiting for the
// device after each pass, so their sum is more than a frame's), triangles sent,
// primitives set up and fragments shaded per frame in which the pass ran, and the
// fraction of frames it ran in.
void BM_TestTrackPasses(benchmark::State& state) {
  Stage* stage = nullptr;
  if (!load_track(state, stage, static_cast<int>(state.range(0)), state.range(1) == 1)) return;
  World& w = stage->engine->world;
  Renderer& renderer = stage->engine->renderer;
  // A probe in front of a backend of its own (the renderer owns the one it has, and the
  // probe keeps standing in front for any later benchmark: it only forwards).
  static PassProbe* probe = nullptr;
  if (!probe) {
    auto gl = std::make_unique<gl::GlBackend>(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "shaders");
    stage->gl = gl.get();
    auto p = std::make_unique<PassProbe>(std::move(gl), *stage->gl);
    probe = p.get();
    renderer.set_backend(std::move(p));
    for (int i = 0; i < 5; ++i) w.run_frame(1.0 / 60);  // uploads again on the new backend
  }
  glFinish();
  probe->totals().clear();
  int frames = 0;
  for (auto _ : state) {
    w.run_frame(1.0 / 60);
    glFinish();
    ++frames;
  }
  for (const auto& [label, t] : probe->totals()) {
    const double n = std::max(1, t.count);
    state.counters[label + "_ms"] = (label == "entre" ? t.ms / std::max(1, frames) : t.ms / n);
    if (label == "entre") continue;
    state.counters[label + "_tris"] = t.triangles / n;
    state.counters[label + "_prims"] = t.primitives / n;
    state.counters[label + "_frags"] = t.fragments / n;
    state.counters[label + "_share"] = static_cast<double>(t.count) / std::max(1, frames);
  }
  state.SetLabel(std::string(state.range(1) ? "cab" : "chase") + ", quality " + std::to_string(state.range(0)));
  w.clear();
}

void BM_SeparateBoxes(benchmark::State& state) { frames(state, false); }
void BM_CombinedBoxes(benchmark::State& state) { frames(state, true); }
// The sky camera over one box: clears, the sky, the screen's way to the window.
void BM_EmptyFrame(benchmark::State& state) { frames(state, true, 1); }

// Argument: the quality level (0 no shadows, 2 shadows and 4x anti-aliasing).
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeparateBoxes)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombinedBoxes)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
// Arguments: the quality level, and the view (0 the chase camera, 1 the cab with its mirrors).
BENCHMARK(BM_TestTrack)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_TestTrackPasses)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
