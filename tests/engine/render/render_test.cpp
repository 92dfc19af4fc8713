// The renderer's model with the headless backend: frame order, meshes, materials,
// particles, textures, quality and models. No display needed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>

#include "app/engine_services.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font.hpp"
#include "engine/render/frustum.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/render/gui.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/model_instance.hpp"
#include "engine/render/particle_emitter.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/temp_assets.hpp"

namespace {

using namespace motor;

std::vector<std::string>* g_calls = nullptr;

// Records when its camera has drawn and when the GUI pass reaches it.
struct CameraWatcher : Component {
  static constexpr motor::PhaseSet kPhases = motor::kAfterCameraRenders;
  std::string tag;
  void after_camera_renders() { g_calls->push_back("after " + tag); }
};
struct GuiWatcher : Component {
  static constexpr motor::PhaseSet kPhases = motor::kGuiPass;
  void gui_pass() { g_calls->push_back("gui"); }
};
// Switches another camera's object off from its own after_camera_renders.
struct SwitchOff : Component {
  static constexpr motor::PhaseSet kPhases = motor::kAfterCameraRenders;
  SceneObject* target = nullptr;
  void after_camera_renders() { target->set_active(false); }
};

class RenderFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls = &calls;
    engine.world.log().set_quiet(true);
  }
  void TearDown() override { g_calls = nullptr; }
  Camera& camera(const std::string& name, float depth) {
    SceneObject& o = engine.world.create_object(name);
    auto& c = o.add_component<Camera>();
    c.depth = depth;
    o.add_component<CameraWatcher>().tag = name;
    return c;
  }
  busao::EngineServices engine{BUSAO_SOURCE_ASSETS};
  std::vector<std::string> calls;
};

TEST_F(RenderFrame, CamerasDrawLowestDepthFirstEachFollowedByItsAfterRenderThenTheGuiPass) {
  camera("far", 2);
  camera("first", -1);
  camera("middle", 0);
  Camera& off = camera("off", -5);
  off.set_enabled(false);
  engine.world.create_object("hud").add_component<GuiWatcher>();
  engine.world.run_frame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"after first", "after middle", "after far", "gui"}));
}

TEST_F(RenderFrame, ACameraSwitchedOffByAnEarlierOneDoesNotDrawThatFrame) {
  camera("a", 0);
  Camera& b = camera("b", 1);
  engine.world.find("a")->add_component<SwitchOff>().target = &b.object();
  engine.world.run_frame(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<std::string>{"after a"}));
}

// Cameras drawing every other frame take turns by their offsets, and one that comes back
// after frames away draws at once rather than showing the picture it kept from before.
TEST_F(RenderFrame, CamerasOfOneIntervalTakeTurnsAndOneComingBackDrawsAtOnce) {
  struct Recorder : RenderBackend {
    std::vector<std::string>* out = nullptr;
    const char* name() const override { return "recorder"; }
    void draw_camera(Renderer&, const CameraView& v) override {
      out->push_back(v.camera->object().name() + (v.redraw ? " draws" : " keeps"));
    }
    bool read_pixels(const Renderer&, PixelRect, std::uint8_t*) const override { return false; }
  };
  auto recorder = std::make_unique<Recorder>();
  std::vector<std::string> frames;
  recorder->out = &frames;
  engine.renderer.set_backend(std::move(recorder));
  Camera& even = camera("even", 0);
  Camera& odd = camera("odd", 1);
  camera("every", 2);
  even.frame_interval = odd.frame_interval = 2;
  odd.frame_offset = 1;
  auto frame = [&] {
    frames.clear();
    engine.world.run_frame(1.0 / 60);
    return frames;
  };
  using Drawn = std::vector<std::string>;
  // The first frame draws everything: nothing has a picture to keep.
  EXPECT_EQ(frame(), (Drawn{"even draws", "odd draws", "every draws"}));
  EXPECT_EQ(frame(), (Drawn{"even keeps", "odd draws", "every draws"}));
  EXPECT_EQ(frame(), (Drawn{"even draws", "odd keeps", "every draws"}));
  EXPECT_EQ(frame(), (Drawn{"even keeps", "odd draws", "every draws"}));
  odd.object().set_active(false);
  EXPECT_EQ(frame(), (Drawn{"even draws", "every draws"}));
  EXPECT_EQ(frame(), (Drawn{"even keeps", "every draws"}));
  odd.object().set_active(true);
  EXPECT_EQ(frame(), (Drawn{"even draws", "odd draws", "every draws"})) << "back: out of turn";
  EXPECT_EQ(frame(), (Drawn{"even keeps", "odd draws", "every draws"})) << "and in turn again";
  EXPECT_EQ(frame(), (Drawn{"even draws", "odd keeps", "every draws"}));
  engine.renderer.set_backend(make_headless_backend());
}

TEST_F(RenderFrame, MainCameraIsTheFlaggedOneElseTheLowestScreenCamera) {
  Camera& a = camera("a", 3);
  Camera& b = camera("b", 1);
  Camera& t = camera("t", -4);
  t.target_texture.ptr = Texture::create(8, 8);
  EXPECT_EQ(Camera::main(engine.world), &b);
  a.is_main = true;
  EXPECT_EQ(Camera::main(engine.world), &a);
  a.object().set_active(false);
  EXPECT_EQ(Camera::main(engine.world), &b);
}

struct Clicker : Component {
  static constexpr motor::PhaseSet kPhases = motor::kGuiPass;
  int* clicks = nullptr;
  void gui_pass() {
    if (world().service<Renderer>()->gui()->button({10, 10, 100, 40}, "Jogar")) ++*clicks;
  }
};

TEST_F(RenderFrame, HeadlessGuiButtonReportsOneClickWhenDownAndUpFallInside) {
  int clicks = 0;
  engine.world.create_object("menu").add_component<Clicker>().clicks = &clicks;
  engine.input.pointer({PointerEvent::Kind::Down, 0, {50, 30}});
  engine.world.run_frame(1.0 / 60);  // Input clears its events at the start of each frame
  EXPECT_EQ(clicks, 0);
  // Down inside, up outside: no click; then a click that stays inside.
  struct Feed : InputBackend {
    std::vector<std::vector<PointerEvent>> frames;
    std::size_t at = 0;
    void poll(Input& in) override {
      if (at < frames.size())
        for (auto& e : frames[at]) in.pointer(e);
      ++at;
    }
  } feed;
  feed.frames = {{{PointerEvent::Kind::Down, 0, {50, 30}}},
                 {{PointerEvent::Kind::Up, 0, {300, 30}}},
                 {{PointerEvent::Kind::Down, 0, {20, 20}}},
                 {{PointerEvent::Kind::Up, 0, {90, 45}}},
                 {}};
  engine.input.set_backend(&feed);
  for (int i = 0; i < 5; ++i) engine.world.run_frame(1.0 / 60);
  engine.input.set_backend(nullptr);
  EXPECT_EQ(clicks, 1);
}

// Every triangle of a closed primitive faces away from its centre.
TEST(Primitives, TrianglesFaceOutwardAndNormalsAgree) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  };
  for (const Case& c : {Case{"box", Mesh::box({2, 1, 3})}, Case{"sphere", Mesh::sphere()},
                        Case{"cylinder", Mesh::cylinder()}}) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
      const Vec3 n = glm::cross(b - a, d - a);
      if (glm::length(n) < 1e-8f) continue;  // the sphere's poles
      const Vec3 centroid = (a + b + d) / 3.0f;
      EXPECT_GT(glm::dot(n, centroid), 0) << "triangle " << i / 3;
      EXPECT_GT(glm::dot(m.normals[m.indices[i]], n), 0) << "triangle " << i / 3;
    }
  }
  const auto plane = Mesh::plane({4, 4}, 2);
  for (std::size_t i = 0; i + 2 < plane->indices.size(); i += 3) {
    const Vec3 a = plane->positions[plane->indices[i]], b = plane->positions[plane->indices[i + 1]],
               d = plane->positions[plane->indices[i + 2]];
    EXPECT_GT(glm::cross(b - a, d - a).y, 0);
  }
}

// A far sphere primitive is drawn with a coarser sphere; a near one, a changed one or
// a mesh put in its place never is.
TEST(Primitives, TheSpherePrimitiveHasCoarserStandInsOnlyWhileSmallAndUnchanged) {
  World world;
  auto& holder = world.create_object("Head").add_component<MeshHolder>();
  holder.primitive = "sphere";
  const auto full = holder.shared_mesh();
  const std::size_t full_triangles = full->indices.size() / 3;
  struct Case {
    float pixels;
    bool coarser;
  };
  std::size_t previous = full_triangles;
  for (const Case& c : {Case{500, false}, Case{30, false}, Case{20, true}, Case{6, true}, Case{0.5f, true}}) {
    SCOPED_TRACE(c.pixels);
    const auto drawn = holder.mesh_for_pixels(c.pixels);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn != full, c.coarser);
    const std::size_t triangles = drawn->indices.size() / 3;
    EXPECT_LE(triangles, previous) << "smaller never means more triangles";
    previous = triangles;
    // Same size and place: culling and lighting by the full mesh's bounds stay true.
    EXPECT_TRUE(nearly_equal(drawn->bounds().size(), full->bounds().size(), 1e-3f));
    for (const Vec3& p : drawn->positions) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
  }
  EXPECT_LT(holder.mesh_for_pixels(2)->indices.size() * 4, full->indices.size()) << "far is much cheaper";

  full->colors.assign(full->positions.size(), Color{1, 0, 0, 1});
  full->mark_changed();
  EXPECT_EQ(holder.mesh_for_pixels(2), full) << "a coloured sphere keeps its colours far away";

  auto& other = world.create_object("Ball").add_component<MeshHolder>();
  other.primitive = "sphere";
  ASSERT_NE(other.mesh_for_pixels(2), other.shared_mesh());
  const auto own = Mesh::sphere(0.5f, 40, 40);
  other.set_mesh(own);
  EXPECT_EQ(other.mesh_for_pixels(2), own) << "a mesh set in its place has no stand-in";
}

// A scene's stand-ins: the coarsest whose size the mesh is under, in whatever order the
// scene lists them; none once the mesh changed or another was put in its place.
TEST(Primitives, AScenesCoarseMeshesStandInWhileTheMeshIsSmallAndUnchanged) {
  World world;
  auto& holder = world.create_object("Chunk").add_component<MeshHolder>();
  const auto full = Mesh::plane({100, 100}, 16), half = Mesh::plane({100, 100}, 8), quarter = Mesh::plane({100, 100}, 4);
  holder.mesh.ptr = full;
  holder.coarse = {{40, {}}, {150, {}}};
  holder.coarse[0].mesh.ptr = quarter;
  holder.coarse[1].mesh.ptr = half;
  struct Case {
    float pixels;
    std::shared_ptr<Mesh> drawn;
  };
  for (const Case& c : {Case{500, full}, Case{150, full}, Case{149, half}, Case{40, half}, Case{39, quarter}, Case{1, quarter}}) {
    SCOPED_TRACE(c.pixels);
    EXPECT_EQ(holder.mesh_for_pixels(c.pixels), c.drawn);
  }
  full->positions[0].y += 5;
  full->mark_changed();
  EXPECT_EQ(holder.mesh_for_pixels(1), full) << "a changed mesh is drawn as it is now";
  auto& other = world.create_object("Other").add_component<MeshHolder>();
  other.mesh.ptr = full;
  other.coarse = {{150, {}}};
  other.coarse[0].mesh.ptr = half;
  const auto own = Mesh::box();
  other.set_mesh(own);
  EXPECT_EQ(other.mesh_for_pixels(1), own) << "a mesh set in its place has no stand-in";
}

// The box test culls flat, wide things whose sphere reaches into the view, and never
// what the view holds. The view: 80 m above the ground looking straight down, 40 degrees.
TEST(Frustum, TheBoxTestCullsWideFlatThingsBesideTheViewAndKeepsAnyPartInside) {
  const Mat4 view = glm::lookAt(Vec3(0, 80, 0), Vec3(0, 0, 0), Vec3(0, 0, 1));
  const Frustum f(glm::perspective(glm::radians(40.0f), 1.0f, 0.3f, 200.0f) * view);
  struct Case {
    const char* what;
    Vec3 center, half_size;
    bool seen;
  };
  for (const Case& c : {
           Case{"a terrain tile a hundred metres to the side", {1100, 0, 0}, {1000, 5, 1000}, false},
           Case{"a tile under the camera", {0, 0, 0}, {1000, 5, 1000}, true},
           Case{"a tile whose edge just reaches below the camera", {1000, 0, 0}, {1001, 5, 1000}, true},
           Case{"a long road crossing the view", {0, 0, 300}, {4, 0.1f, 400}, true},
           Case{"a box past the far plane", {0, -150, 0}, {5, 5, 5}, false},
           Case{"a box above the camera", {0, 100, 0}, {5, 5, 5}, false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(f.sees_box(c.center, c.half_size), c.seen);
    if (c.seen) EXPECT_TRUE(f.sees(c.center, glm::length(c.half_size))) << "the sphere round it agrees";
  }
  EXPECT_TRUE(f.sees({1100, 0, 0}, glm::length(Vec3(1000, 5, 1000)))) << "where the sphere alone keeps the far tile";
}

TEST(Primitives, SphereIsOneUnitAcross) {
  const auto s = Mesh::sphere();
  for (const Vec3& p : s->positions) EXPECT_NEAR(glm::length(p), 0.5f, 1e-5f);
  EXPECT_TRUE(nearly_equal(s->bounds().size(), {1, 1, 1}, 1e-3f));
}

TEST(MeshCombine, PlacesEachPartByItsMatrixInOneSubMesh) {
  auto box = Mesh::box();
  auto sphere = Mesh::sphere(0.5f, 4, 6);
  const Mat4 right = compose({10, 0, 0}, Quat(1, 0, 0, 0), {1, 1, 1});
  const Mat4 up_turned = compose({0, 5, 0}, from_euler({0, 90, 0}), {2, 2, 2});
  std::vector<CombineEntry> entries{{box, right}, {nullptr, Mat4(1)}, {sphere, up_turned}};
  Mesh merged;
  merged.sub_meshes = {{0, 3}, {3, 3}};
  merged.combine(entries);
  ASSERT_EQ(merged.vertex_count(), box->vertex_count() + sphere->vertex_count());
  EXPECT_EQ(merged.indices.size(), box->indices.size() + sphere->indices.size());
  ASSERT_EQ(merged.sub_meshes.size(), 1u);
  EXPECT_EQ(merged.sub_meshes[0].index_count, merged.indices.size());
  EXPECT_TRUE(nearly_equal(merged.positions[0], Vec3(right * Vec4(box->positions[0], 1))));
  EXPECT_TRUE(nearly_equal(merged.bounds().max, {10.5f, 6, 1}, 1e-3f));
  // The second part's indices point past the first part's vertices.
  EXPECT_GE(merged.indices[box->indices.size()], box->vertex_count());
  for (const Vec3& n : merged.normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
}

TEST(MeshCombine, AMirroringMatrixKeepsTrianglesFacingOut) {
  std::vector<CombineEntry> entries{{Mesh::box(), compose({0, 0, 0}, Quat(1, 0, 0, 0), {-1, 1, 1})}};
  Mesh m;
  m.combine(entries);
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f), 0);
  }
}

TEST_F(RenderFrame, ChangingARenderersMaterialMakesItsOwnCopy) {
  auto shared = std::make_shared<Material>();
  shared->color = {0, 1, 0, 1};
  auto& a = engine.world.create_object("a").add_component<MeshRenderer>();
  auto& b = engine.world.create_object("b").add_component<MeshRenderer>();
  a.set_material(shared);
  b.set_material(shared);
  Material& own = a.material();
  own.color = {1, 0, 0, 1};
  EXPECT_EQ(&a.material(), &own) << "the copy is made once";
  EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(b.shared_material(), shared);
  EXPECT_NE(a.shared_material(), shared);
}

TEST_F(RenderFrame, ParticleEmitterKeepsItsMaximumPausesAndClears) {
  SceneObject& o = engine.world.create_object("exhaust");
  o.node().set_local_position({5, 1, 0});
  auto& e = o.add_component<ParticleEmitter>();
  e.max_particles = 10;
  e.emission_rate = 100;
  e.particle_lifetime = 5;
  e.simulation_space = SimulationSpace::World;
  for (int i = 0; i < 30; ++i) engine.world.run_frame(0.05);
  EXPECT_EQ(e.particle_count(), 10);
  EXPECT_NEAR(e.particles().front().position.x, 5, 3);
  e.pause();
  const Vec3 before = e.particles().front().position;
  engine.world.run_frame(0.1);
  EXPECT_EQ(e.particles().front().position, before);
  e.particles().front().color = {1, 0, 0, 1};  // writable in place
  EXPECT_EQ(e.particles().front().color, (Color{1, 0, 0, 1}));
  e.set_particles(std::vector<Particle>(25));
  EXPECT_EQ(e.particle_count(), 10);
  e.stop();
  EXPECT_EQ(e.particle_count(), 0);
  EXPECT_FALSE(e.is_playing());
}

TEST_F(RenderFrame, LocalSpaceParticlesFollowTheirObject) {
  SceneObject& o = engine.world.create_object("dust");
  auto& e = o.add_component<ParticleEmitter>();
  e.simulation_space = SimulationSpace::Local;
  e.start_speed = 0;
  e.gravity = {0, 0, 0};
  engine.world.run_frame(0.2);
  ASSERT_GT(e.particle_count(), 0);
  o.node().set_position({0, 0, 100});
  EXPECT_TRUE(nearly_equal(e.world_position(e.particles().front()), {0, 0, 100}));
}

TEST_F(RenderFrame, QualityLevelsAndResolutionRequests) {
  Renderer& r = engine.renderer;
  ASSERT_GE(r.quality_levels().size(), 3u);
  r.set_quality_level(0);
  EXPECT_EQ(r.quality_level(), 0);
  EXPECT_EQ(r.quality().shadow_resolution, 0);
  r.set_quality_level(7);  // past the list: the last level
  EXPECT_EQ(r.quality_level(), static_cast<int>(r.quality_levels().size()) - 1);
  r.request_resolution(800, 600, false);
  r.request_resolution(1366, 766, true);  // the last request of a frame wins
  EXPECT_EQ(r.take_resolution_request(), (ResolutionRequest{1366, 766, true}));
  EXPECT_FALSE(r.take_resolution_request().has_value());
}

TEST_F(RenderFrame, GlobalShaderValuesKeepTheirKind) {
  Renderer& r = engine.renderer;
  r.set_global_float("_velocidade", 12.5f);
  r.set_global_color("_cor", {0.1f, 0.2f, 0.3f, 1});
  EXPECT_FLOAT_EQ(r.global_float("_velocidade"), 12.5f);
  EXPECT_FLOAT_EQ(r.global_vector("_cor").z, 0.3f);
  EXPECT_FLOAT_EQ(r.global_float("_nunca"), 0);
}

TEST_F(RenderFrame, ReadPixelsClipsToTargetAndTexture) {
  engine.renderer.set_screen({64, 32}, false);
  auto& cam = camera("cam", 0);
  cam.clear = CameraClear::Color;
  cam.background = {1, 0, 0, 1};
  engine.world.run_frame(1.0 / 60);
  Texture t(16, 16);
  // The rectangle hangs off the screen's right edge and the texture's bottom.
  t.read_pixels(engine.renderer, {56, 0, 16, 16}, 4, 8);
  EXPECT_EQ(t.pixel(4, 8), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.pixel(11, 15), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.pixel(12, 8), (Color{0, 0, 0, 0})) << "past the screen's edge nothing is read";
  EXPECT_EQ(t.pixel(3, 8), (Color{0, 0, 0, 0}));
  EXPECT_EQ(t.pixel(4, 7), (Color{0, 0, 0, 0}));
  const auto before = t.revision();
  t.apply();
  EXPECT_GT(t.revision(), before);
  t.release();
  EXPECT_FALSE(t.valid());
}

TEST_F(RenderFrame, ACoverageTextureKeepsOneBytePerPixelAndReadsAsWhiteThroughIt) {
  Texture t(4, 2, PixelFormat::R8);
  EXPECT_EQ(t.pixels().size(), 8u);
  t.set_pixel(3, 1, {0.2f, 0.4f, 0.6f, 0.5f});
  EXPECT_EQ(t.pixels()[7], 128) << "only the alpha is kept";
  EXPECT_NEAR(t.pixel(3, 1).a, 0.5f, 0.01f);
  EXPECT_EQ(t.pixel(3, 1).r, 1.0f);
  EXPECT_EQ(t.pixel(0, 0), (Color{1, 1, 1, 0}));
  t.fill({0, 0, 0, 1});
  EXPECT_EQ(t.pixel(2, 0), (Color{1, 1, 1, 1}));
  // Read from the screen, it takes the screen's alpha, one byte a pixel.
  engine.renderer.set_screen({8, 8}, false);
  auto& cam = camera("cam", 0);
  cam.clear = CameraClear::Color;
  cam.background = {1, 0, 0, 1};
  engine.world.run_frame(1.0 / 60);
  t.fill({0, 0, 0, 0});
  t.read_pixels(engine.renderer, {6, 0, 4, 4}, 0, 0);
  EXPECT_EQ(t.pixel(1, 1).a, 1.0f);
  EXPECT_EQ(t.pixel(2, 1).a, 0.0f) << "past the screen's edge nothing is read";
}

TEST(Font, SizesShareAnAtlasPerStepAndEveryGlyphFitsAtEachScale) {
  const auto file = Font::find_system_font();
  if (file.empty()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  auto font = Font::load_file(file);
  EXPECT_EQ(font->atlas_texture(17), font->atlas_texture(32)) << "sizes within an octave share one atlas";
  EXPECT_NE(font->atlas_texture(32), font->atlas_texture(33));
  const std::string text = "MÁÉÍÓÚÂÊÔÃÕÇáéíóúâêôãõçÿ–“”•…€W@g";
  float cap_per_pixel = 0;
  // Each step's edges and past the last one, where the biggest atlas is drawn larger.
  for (float h : {10.0f, 16.0f, 17.0f, 31.0f, 33.0f, 64.0f, 65.0f, 128.0f, 200.0f}) {
    SCOPED_TRACE(h);
    auto atlas = font->atlas_texture(h);
    EXPECT_EQ(atlas->format(), PixelFormat::R8);
    EXPECT_FALSE(atlas->mipmaps);
    const auto quads = font->layout_line(text, h, {0, 0});
    ASSERT_EQ(quads.size(), decode_utf8(text).size());
    for (const GlyphQuad& q : quads) {
      EXPECT_GT(q.max.x, q.min.x);
      EXPECT_GT(q.uv_max.y, q.uv_min.y) << "a glyph that did not fit the atlas has no square";
      EXPECT_GE(q.uv_min.x, 0.0f);
      EXPECT_GE(q.uv_min.y, 0.0f);
      EXPECT_LE(q.uv_max.x, 1.0f);
      EXPECT_LE(q.uv_max.y, 1.0f);
    }
    // A capital stands as tall for its size whichever atlas drew it.
    const float cap = (quads[0].max.y - quads[0].min.y) / h;
    if (cap_per_pixel == 0) cap_per_pixel = cap;
    EXPECT_NEAR(cap, cap_per_pixel, 0.1f * cap_per_pixel);
    EXPECT_NEAR(font->line_width("MM", h), 2 * font->line_width("M", h), 0.01f * h);
  }
}

TEST(Utf8, DecodesPortugueseAndReplacesBrokenBytes) {
  EXPECT_EQ(decode_utf8("Ônibus"), (std::vector<std::uint32_t>{0xD4, 'n', 'i', 'b', 'u', 's'}));
  EXPECT_EQ(decode_utf8("Anúnicio"), (std::vector<std::uint32_t>{'A', 'n', 0xFA, 'n', 'i', 'c', 'i', 'o'}));
  EXPECT_EQ(decode_utf8("a\xC3"), (std::vector<std::uint32_t>{'a', 0xFFFD}));
  EXPECT_EQ(decode_utf8("\xFFz"), (std::vector<std::uint32_t>{0xFFFD, 'z'}));
}

// A two-node glTF: a parent 2 m along x with a child that holds one triangle.
void write_triangle_model(const busao::testing::TempAssets& assets) {
  std::string bin;
  const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint16_t indices[] = {0, 1, 2, 0};
  bin.append(reinterpret_cast<const char*>(positions), sizeof positions);
  bin.append(reinterpret_cast<const char*>(indices), sizeof indices);
  assets.write("models/tri.bin", bin);
  assets.write("models/tri.gltf", R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"name": "Parent", "translation": [2, 0, 0], "children": [1]},
              {"name": "Child", "translation": [0, 1, 0], "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
    "buffers": [{"uri": "tri.bin", "byteLength": 44}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]
  })");
}

TEST(GltfModel, NodesBecomeObjectsWithMeshesAndMaterials) {
  busao::testing::TempAssets assets;
  write_triangle_model(assets);
  busao::EngineServices engine(assets.root());
  auto model = engine.assets.load<GltfModel>("models/tri.gltf");
  ASSERT_EQ(model->meshes.size(), 1u);
  ASSERT_EQ(model->meshes[0].materials.size(), 1u);
  EXPECT_EQ(model->meshes[0].materials[0]->color, (Color{1, 0, 0, 1}));
  SceneObject& top = model->instantiate(engine.world, "tri");
  SceneObject* child = engine.world.find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->parent(), engine.world.find("Parent"));
  EXPECT_EQ(engine.world.find("Parent")->parent(), &top);
  // The file's +x is our -x: the parent stands 2 m to the left.
  EXPECT_TRUE(nearly_equal(child->node().position(), {-2, 1, 0}));
  auto* holder = child->get_component<MeshHolder>();
  ASSERT_NE(holder, nullptr);
  const Mesh& m = *holder->shared_mesh();
  EXPECT_TRUE(nearly_equal(m.positions[1], {-1, 0, 0}));
  // Mirrored and rewound: the triangle still faces the file's +z side.
  const Vec3 n = glm::cross(m.positions[m.indices[1]] - m.positions[m.indices[0]],
                            m.positions[m.indices[2]] - m.positions[m.indices[0]]);
  EXPECT_GT(n.z, 0);
  EXPECT_EQ(child->get_component<MeshRenderer>()->material_for(0)->color, (Color{1, 0, 0, 1}));
}

// A model's objects take the layer of the object that holds it, except a node the
// instance names and what lies under it; a name the model lacks or a layer out of
// range is one message each, and the rest of the model is placed all the same.
TEST(GltfModel, TheModelTakesItsHoldersLayerAndANamedNodeTakesItsOwn) {
  busao::testing::TempAssets assets;
  write_triangle_model(assets);
  assets.write("scenes/camadas.json", R"({ "objects": [
    { "id": "a", "name": "Inteiro", "layer": 2,
      "components": [ { "type": "ModelInstance", "model": { "asset": "models/tri.gltf" } } ] },
    { "id": "b", "name": "Dividido", "layer": 2,
      "components": [ { "type": "ModelInstance", "model": { "asset": "models/tri.gltf" },
                        "layers": [ { "node": "Parent", "layer": 3 } ] } ] },
    { "id": "c", "name": "Errado",
      "components": [ { "type": "ModelInstance", "model": { "asset": "models/tri.gltf" },
                        "layers": [ { "node": "Porta", "layer": 3 }, { "node": "Child", "layer": 40 } ] } ] }
  ] })");
  busao::EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  std::vector<std::string> errors;
  engine.world.log().add_listener([&](const LogLine& l) {
    if (l.level == LogLevel::Error) errors.push_back(l.text);
  });
  engine.scenes.load_now("camadas");
  auto layers_under = [&](const std::string& holder) {
    std::vector<std::pair<std::string, int>> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
      for (SceneObject* c : o.children()) {
        out.emplace_back(c->name(), c->layer());
        walk(*c);
      }
    };
    walk(*engine.world.find(holder));
    return out;
  };
  using Layers = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(layers_under("Inteiro"), (Layers{{"model", 2}, {"Parent", 2}, {"Child", 2}}));
  EXPECT_EQ(layers_under("Dividido"), (Layers{{"model", 2}, {"Parent", 3}, {"Child", 3}}));
  EXPECT_EQ(layers_under("Errado"), (Layers{{"model", 0}, {"Parent", 0}, {"Child", 0}}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("\"Porta\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("40"), std::string::npos) << errors[1];
}

TEST(GltfModel, ATextureIsDecodedOnlyWhenLookedAtAndADamagedOneDrawsWhite) {
  busao::testing::TempAssets assets;
  write_triangle_model(assets);
  busao::EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  {
    // A 4 x 2 red picture: the headless screen's clear colour, written as a PNG.
    engine.renderer.set_screen({4, 2}, false);
    auto& cam = engine.world.create_object("cam").add_component<Camera>();
    cam.clear = CameraClear::Color;
    cam.background = {1, 0, 0, 1};
    engine.renderer.request_screenshot(assets.root() / "models/red.png");
    engine.world.run_frame(1.0 / 60);
    engine.world.clear();
  }
  std::ifstream png(assets.root() / "models/red.png", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(png), {}};
  ASSERT_GT(bytes.size(), 60u);
  assets.write("models/cut.png", bytes.substr(0, 40));  // its header and no more
  assets.write("models/textured.gltf", R"({
    "asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
    "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0},
                               {"attributes": {"POSITION": 0}, "indices": 1, "material": 1}]}],
    "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}},
                  {"pbrMetallicRoughness": {"baseColorTexture": {"index": 1}}}],
    "images": [{"uri": "red.png"}, {"uri": "cut.png"}],
    "textures": [{"source": 0}, {"source": 1}],
    "buffers": [{"uri": "tri.bin", "byteLength": 44}],
    "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                  {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]
  })");
  auto model = engine.assets.load<GltfModel>("models/textured.gltf");
  ASSERT_EQ(model->meshes.size(), 1u);
  ASSERT_EQ(model->meshes[0].materials.size(), 2u);
  auto red = model->meshes[0].materials[0]->main_texture;
  auto cut = model->meshes[0].materials[1]->main_texture;
  ASSERT_TRUE(red && cut);
  EXPECT_EQ(red->width(), 4);
  EXPECT_EQ(red->height(), 2);
  EXPECT_FALSE(red->has_cpu_pixels()) << "a loaded model holds no decoded pixels";
  EXPECT_EQ(red->pixel(3, 1), (Color{1, 0, 0, 1}));
  EXPECT_TRUE(red->has_cpu_pixels());
  EXPECT_EQ(cut->width(), 4) << "the size comes from the header";
  EXPECT_EQ(cut->pixel(0, 0), (Color{1, 1, 1, 1})) << "a picture that cannot be decoded is white";
}

TEST(GltfModel, ABrokenFileGivesOneMessageNamingIt) {
  busao::testing::TempAssets assets;
  assets.write("models/bad.gltf", R"({ "asset": {"version": "2.0"}, "buffers": [{"uri": "missing.bin", "byteLength": 4}] })");
  busao::EngineServices engine(assets.root());
  try {
    engine.assets.load<GltfModel>("models/bad.gltf");
    FAIL() << "expected an error";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.gltf"), std::string::npos) << e.what();
  }
}

TEST(RenderScenes, TheDemoSceneLoadsHeadless) {
  busao::EngineServices engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  engine.scenes.load_build_list();
  ASSERT_NO_THROW(engine.scenes.load_now("render_demo"));
  engine.world.run_frame(1.0 / 60);
  EXPECT_NE(Camera::main(engine.world), nullptr);
  EXPECT_NE(engine.renderer.sun(), nullptr);
  EXPECT_GT(engine.renderer.mesh_renderers().size(), 40u);
}

TEST(Materials, UnknownKeysAndBadValuesAreNamed) {
  busao::testing::TempAssets assets;
  assets.write("materials/a.json", R"({ "colour": [1, 0, 0] })");
  assets.write("materials/b.json", R"({ "color": "red" })");
  assets.write("materials/c.json", R"({ "emission": [1, 0.5] })");
  assets.write("materials/d.json", R"({ "emission": [1, -0.5, 0] })");
  assets.write("materials/e.json", R"({ "specular": -1 })");
  assets.write("materials/f.json", R"({ "specular_power": 0 })");
  busao::EngineServices engine(assets.root());
  for (const char* f : {"materials/a.json", "materials/b.json", "materials/c.json", "materials/d.json",
                        "materials/e.json", "materials/f.json"}) {
    try {
      engine.assets.load<Material>(f);
      FAIL() << f;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(f + 10), std::string::npos) << e.what();
    }
  }
}

TEST(Materials, HighlightsAndEmissionComeFromTheFileAndFromGltfRoughness) {
  busao::testing::TempAssets assets;
  assets.write("materials/lamp.json", R"({ "emission": [1.5, 0.6, 0.1], "specular": 0.8, "specular_power": 300 })");
  busao::EngineServices engine(assets.root());
  const auto lamp = engine.assets.load<Material>("materials/lamp.json");
  EXPECT_EQ(lamp->emission, (Color{1.5f, 0.6f, 0.1f, 1}));
  EXPECT_FLOAT_EQ(lamp->specular, 0.8f);
  EXPECT_FLOAT_EQ(lamp->specular_power, 300);

  // glTF: a smoother surface has a stronger, tighter highlight; emissiveFactor is its glow.
  auto material_of = [&](const std::string& name, float roughness, const char* extra) {
    write_triangle_model(assets);
    std::ifstream in(assets.root() / "models/tri.gltf");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string from = R"("baseColorFactor": [1, 0, 0, 1]})";
    text.replace(text.find(from), from.size(),
                 R"("baseColorFactor": [1, 0, 0, 1], "roughnessFactor": )" + std::to_string(roughness) + "}" + extra);
    assets.write("models/" + name + ".gltf", text);
    return engine.assets.load<GltfModel>("models/" + name + ".gltf")->meshes.at(0).materials.at(0);
  };
  const auto glossy = material_of("glossy", 0.2f, R"(, "emissiveFactor": [0.2, 0.3, 0.4])");
  const auto rough = material_of("rough", 0.9f, "");
  EXPECT_GT(glossy->specular, rough->specular);
  EXPECT_GT(glossy->specular_power, rough->specular_power);
  EXPECT_EQ(glossy->emission, (Color{0.2f, 0.3f, 0.4f, 1}));
  EXPECT_EQ(rough->emission, (Color{0, 0, 0, 1}));
}

TEST(SceneSettings, FogAmbientAndGravityReachTheirModulesAndEachSceneStartsFromTheDefaults) {
  busao::testing::TempAssets assets;
  busao::EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  assets.write("scenes/neblina.json", R"({ "settings": {
      "fog": { "enabled": true, "color": "#204060", "end": 400 },
      "ambient_color": [0.2, 0.3, 0.4], "ambientIntensity": 0.5, "gravity": [0, -3.7, 0] },
    "objects": [] })");
  assets.write("scenes/limpa.json", R"({ "objects": [] })");

  engine.scenes.load_now("neblina");
  const RenderSettings& s = engine.renderer.settings();
  EXPECT_TRUE(s.fog.enabled);
  EXPECT_NEAR(s.fog.color.g, 0x40 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(s.fog.end, 400);
  EXPECT_FLOAT_EQ(s.fog.start, Fog{}.start) << "a field left out keeps its default";
  EXPECT_FLOAT_EQ(s.ambient_color.b, 0.4f);
  EXPECT_FLOAT_EQ(s.ambient_intensity, 0.5f) << "camelCase answers for the snake_case key";
  EXPECT_FLOAT_EQ(engine.physics.gravity().y, -3.7f);

  engine.scenes.load_now("limpa");
  EXPECT_FALSE(engine.renderer.settings().fog.enabled) << "a scene without fog has none";
  EXPECT_FLOAT_EQ(engine.renderer.settings().ambient_intensity, RenderSettings{}.ambient_intensity);
  EXPECT_FLOAT_EQ(engine.physics.gravity().y, -kGravity);
}

TEST(SceneSettings, AnUnknownOrBadSettingRefusesTheSceneAndChangesNothing) {
  busao::testing::TempAssets assets;
  busao::EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  assets.write("scenes/neblina.json", R"({ "settings": { "fog": { "enabled": true } }, "objects": [ { "id": "a" } ] })");
  engine.scenes.load_now("neblina");
  struct Case {
    const char* what;
    const char* settings;
    std::vector<std::string> message_parts;
  };
  const Case cases[] = {
      {"unknown setting", R"({ "neblina": true, "ambient_intensity": 0.1 })",
       {"scenes/ruim.json", "settings", "unknown setting \"neblina\"", "fog", "gravity"}},
      {"unknown field of a setting", R"({ "fog": { "enabled": false, "cor": "#ffffff" } })", {"field fog", "unknown field \"cor\""}},
      {"wrong value", R"({ "ambient_intensity": "alta" })", {"field ambient_intensity", "expected a number"}},
      {"not an object", R"([ "fog" ])", {"settings", "expected an object of settings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    assets.write("scenes/ruim.json", std::string(R"({ "settings": )") + c.settings + R"(, "objects": [ { "id": "b" } ] })");
    std::string message;
    try {
      engine.scenes.load_now("ruim");
    } catch (const SceneError& e) {
      message = e.what();
    }
    for (const auto& part : c.message_parts) EXPECT_NE(message.find(part), std::string::npos) << message;
    EXPECT_EQ(engine.world.active_scene().name, "neblina") << "the loaded scene stays";
    EXPECT_TRUE(engine.renderer.settings().fog.enabled) << "and keeps its settings";
    EXPECT_FLOAT_EQ(engine.renderer.settings().ambient_intensity, RenderSettings{}.ambient_intensity);
  }
}

}  // namespace
