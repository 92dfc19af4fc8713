// The OpenGL backend under a real (or virtual) display: pictures read back from the
// screen. Skipped, with a message, only when no display can be opened at all.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <span>

#include "app/engine_services.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gl/gl_backend_impl.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/render/light.hpp"
#include "engine/render/headless_backend.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/window/sdl_window.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/temp_assets.hpp"

namespace {

using namespace motor;

constexpr int kW = 320, kH = 240;
const Color kBackground{0, 0, 0.5f, 1};

struct Rgba {
  int r, g, b, a;
};

class GlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SdlWindow::display_available())
      GTEST_SKIP() << "no display can be opened (run under xvfb-run); the OpenGL tests are skipped";
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    o.gles = busao::testing::gles_under_test();
    window = std::make_unique<SdlWindow>(o);
    engine = std::make_unique<busao::EngineServices>(BUSAO_SOURCE_ASSETS);
    engine->world.log().set_quiet(true);
    auto b = std::make_unique<gl::GlBackend>(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "shaders");
    gl = b.get();
    engine->renderer.set_backend(std::move(b));
    engine->renderer.set_screen({kW, kH}, false);
    engine->ui.set_screen_size({kW, kH});
  }
  void TearDown() override {
    if (!engine) return;
    engine->input.set_backend(nullptr);
    engine->world.clear();
    engine->renderer.set_backend(make_headless_backend());
    engine.reset();
    window.reset();
  }

  Camera& camera(Vec3 position = {0, 0, 0}) {
    SceneObject& o = engine->world.create_object("Camera");
    o.node().set_position(position);
    auto& c = o.add_component<Camera>();
    c.clear = CameraClear::Color;
    c.background = kBackground;
    return c;
  }
  MeshRenderer& box(Vec3 position, Color color, std::shared_ptr<Shader> shader = nullptr) {
    SceneObject& o = engine->world.create_object("Box");
    o.node().set_position(position);
    o.add_component<MeshHolder>().primitive = "box";
    auto& r = o.add_component<MeshRenderer>();
    r.material().color = color;
    r.material().shader = shader ? shader : engine->assets.load<Shader>("shaders/unlit.frag");
    return r;
  }
  SceneObject& canvas() {
    SceneObject& o = engine->world.create_object("Canvas");
    auto& c = o.add_component<Canvas>();
    c.reference_resolution = {kW, kH};
    c.scale_with_screen = false;
    return o;
  }
  SceneObject& element(SceneObject& parent, Vec2 top_left, Vec2 size) {
    SceneObject& o = engine->world.create_object("Element", &parent);
    auto& r = o.add_component<UiRect>();
    r.anchor_min = r.anchor_max = r.pivot = {0, 0};
    r.offset = top_left;
    r.size = size;
    return o;
  }
  std::vector<std::uint8_t> frame() {
    engine->world.run_frame(1.0 / 60);
    return engine->renderer.read_screen();
  }
  static Rgba at(const std::vector<std::uint8_t>& px, int x, int y) {
    const std::uint8_t* p = &px[static_cast<std::size_t>(y * kW + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static bool is_background(Rgba c) { return c.r < 3 && c.g < 3 && std::abs(c.b - 128) < 3; }

  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<busao::EngineServices> engine;
  gl::GlBackend* gl = nullptr;
};

TEST_F(GlRender, TheContextIsTheKindAskedFor) {
  // The ES runs would prove nothing on a desktop context that accepted them.
  const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  EXPECT_EQ(window->gles(), busao::testing::gles_under_test());
  if (busao::testing::gles_under_test()) {
    EXPECT_EQ(version.rfind("OpenGL ES 3.", 0), 0u) << version;
    EXPECT_EQ(gl::context_shader_prefix(), gl::es_shader_prefix());
  } else {
    EXPECT_EQ(version.find("OpenGL ES"), std::string::npos) << version;
    EXPECT_EQ(gl::context_shader_prefix(), gl::shader_prefix());
  }
}

TEST_F(GlRender, ARedBoxBeforeTheCameraFillsTheCentreAndTheRestStaysSky) {
  camera();
  box({0, 0, 3}, {1, 0, 0, 1});
  const auto px = frame();
  for (auto [x, y] : {std::pair{kW / 2, kH / 2}, {kW / 2 - 20, kH / 2 - 20}, {kW / 2 + 20, kH / 2 + 20}}) {
    const Rgba c = at(px, x, y);
    EXPECT_GT(c.r, 250);
    EXPECT_LT(c.g + c.b, 5) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{2, 2}, {kW - 3, 2}, {2, kH - 3}, {kW - 3, kH - 3}}) EXPECT_TRUE(is_background(at(px, x, y)));
}

TEST_F(GlRender, TheSkyIsBlueAboveAndABoxBehindTheCameraIsNotDrawn) {
  Camera& c = camera();
  c.clear = CameraClear::Sky;
  box({0, 0, -3}, {1, 0, 0, 1});
  const auto px = frame();
  const Rgba top = at(px, kW / 2, 2), centre = at(px, kW / 2, kH / 2);
  EXPECT_GT(top.b, top.r + 40) << "sky above";
  EXPECT_LT(centre.r, 230) << "nothing red in front";
  EXPECT_GT(centre.b, centre.r);
}

// A far sphere primitive is drawn with fewer triangles, and covers the pixels the full
// sphere covers.
TEST_F(GlRender, AFarSphereIsDrawnWithFewerTrianglesAndCoversTheSamePixels) {
  engine->renderer.set_quality_level(1);  // neither anti-aliased nor scaled: pixels compare
  camera();
  for (float distance : {10.0f, 25.0f, 60.0f}) {
    SCOPED_TRACE(distance);
    SceneObject& o = engine->world.create_object("Ball");
    o.node().set_position({0.3f, 0.1f, distance});
    auto& holder = o.add_component<MeshHolder>();
    holder.primitive = "sphere";
    auto& r = o.add_component<MeshRenderer>();
    r.material().color = {1, 1, 1, 1};
    r.material().shader = engine->assets.load<Shader>("shaders/unlit.frag");
    const auto standin = frame();
    const auto standin_triangles = gl->triangles();
    holder.set_mesh(Mesh::sphere());  // the same sphere, with no stand-in
    const auto full = frame();
    EXPECT_LT(standin_triangles * 2, gl->triangles());
    int covered = 0, differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool a = !is_background(at(standin, x, y)), b = !is_background(at(full, x, y));
        covered += b;
        differing += a != b;
      }
    EXPECT_GT(covered, 4);
    EXPECT_LE(differing, 2 + covered / 50) << "of " << covered << " pixels";
    o.remove();
    engine->world.run_frame(1.0 / 60);
  }
}

TEST_F(GlRender, ACameraLeavesOutMeshesSmallerThanItsSmallestDrawnSize) {
  // From 80 m up, as the minimap looks: a bus-sized box is a dozen pixels across, a
  // wheel under two. With a smallest size of 2.5 pixels the wheel goes, the bus stays.
  engine->renderer.set_quality_level(1);
  Camera& c = camera({0, 80, 0});
  c.node().set_euler({90, 0, 0});
  box({-10, 0, 0}, {1, 0, 0, 1}).node().set_local_scale({2.5f, 3, 12});
  box({10, 0, 0}, {0, 1, 0, 1}).node().set_local_scale({0.8f, 0.8f, 0.8f});
  const float k = (kH / 2) / 80.0f / std::tan(glm::radians(c.field_of_view / 2));  // pixels per metre
  const int bus_x = kW / 2 - static_cast<int>(10 * k), wheel_x = kW / 2 + static_cast<int>(10 * k);
  for (float smallest : {0.0f, 2.5f}) {
    SCOPED_TRACE(smallest);
    c.smallest_drawn_pixels = smallest;
    const auto px = frame();
    EXPECT_GT(at(px, bus_x, kH / 2).r, 250) << "the bus";
    EXPECT_EQ(is_background(at(px, wheel_x, kH / 2)), smallest > 0) << "the wheel";
  }
}

// Culling measures a mesh once a revision: a mesh whose vertices moved into the view
// is drawn there, one that moved out is not.
TEST_F(GlRender, AMeshWhoseVerticesMoveIsCulledWhereItIsNow) {
  camera();
  auto mesh = Mesh::box();
  for (Vec3& p : mesh->positions) p.x += 50;  // off to the side
  mesh->mark_changed();
  SceneObject& o = engine->world.create_object("Moving");
  o.node().set_position({0, 0, 3});
  o.add_component<MeshHolder>().set_mesh(mesh);
  auto& r = o.add_component<MeshRenderer>();
  r.material().color = {1, 0, 0, 1};
  r.material().shader = engine->assets.load<Shader>("shaders/unlit.frag");
  EXPECT_TRUE(is_background(at(frame(), kW / 2, kH / 2)));
  for (Vec3& p : mesh->positions) p.x -= 50;
  mesh->mark_changed();
  EXPECT_GT(at(frame(), kW / 2, kH / 2).r, 250) << "moved into the view";
  for (Vec3& p : mesh->positions) p.y += 50;
  mesh->mark_changed();
  EXPECT_TRUE(is_background(at(frame(), kW / 2, kH / 2))) << "and out again";
}

// Reads its camera's target into a texture right after the camera has drawn.
struct Capture : Component {
  static constexpr motor::PhaseSet kPhases = motor::kAfterCameraRenders;
  std::shared_ptr<Texture> into;
  int captures = 0;
  void after_camera_renders() {
    Renderer& r = *world().service<Renderer>();
    const Vec2 size = r.current_target() ? Vec2(r.current_target()->width(), r.current_target()->height()) : r.screen_size();
    into->read_pixels(r, {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, 0, 0);
    into->apply();
    ++captures;
  }
};

TEST_F(GlRender, ACameraDrawingIntoATextureGivesTheSamePictureAsOnTheScreen) {
  // Red above the middle, green below and to the right: any flip shows. The
  // screen is not multisampled at this level, so the edges match too.
  engine->renderer.set_quality_level(1);
  box({0, 0.6f, 4}, {1, 0, 0, 1});
  box({0.8f, -0.7f, 4}, {0, 1, 0, 1});
  Camera& screen = camera({0, 0, 0});
  screen.depth = 1;
  Camera& offscreen = camera({0, 0, 0});
  offscreen.depth = 0;
  offscreen.target_texture.ptr = Texture::create(kW, kH);
  auto& capture = offscreen.object().add_component<Capture>();
  capture.into = Texture::create(kW, kH);
  const auto px = frame();
  EXPECT_EQ(capture.captures, 1);
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Color c = capture.into->pixel(x, y);
      const Rgba s = at(px, x, y);
      if (std::abs(static_cast<int>(c.r * 255 + 0.5f) - s.r) > 2 || std::abs(static_cast<int>(c.g * 255 + 0.5f) - s.g) > 2 ||
          std::abs(static_cast<int>(c.b * 255 + 0.5f) - s.b) > 2)
        ++differing;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(at(px, kW / 2, kH / 2 - 40).r, 250) << "red is above the middle on the screen";
  EXPECT_GT(capture.into->pixel(kW / 2, kH / 2 - 40).r, 0.95f) << "and in the texture";
  EXPECT_GT(capture.into->pixel(kW / 2 + 50, kH / 2 + 45).g, 0.95f);
}

TEST_F(GlRender, ATextureATargetCameraDrewShowsOnAnotherSurface) {
  // The mirror's way: a target camera draws, a screen-facing plane shows its texture.
  auto target = Texture::create(64, 64);
  Camera& mirror = camera({0, 100, 0});
  mirror.target_texture.ptr = target;
  mirror.background = {0, 1, 0, 1};
  mirror.depth = -1;
  camera();
  MeshRenderer& screen = box({0, 0, 2}, {1, 1, 1, 1});
  screen.material().main_texture = target;
  const auto px = frame();
  const Rgba c = at(px, kW / 2, kH / 2);
  EXPECT_GT(c.g, 250);
  EXPECT_LT(c.r + c.b, 5);
}

TEST_F(GlRender, ACoverageTextureDrawsWhiteThroughItsAlphaAndDrawnPicturesComeBackFromTheDevice) {
  camera();
  auto coverage = Texture::create(8, 8, PixelFormat::R8);
  coverage->fill({0, 0, 0, 128 / 255.0f});
  coverage->free_after_upload = true;
  MeshRenderer& glass = box({0, 0, 2}, {1, 0, 0, 1});
  glass.material().main_texture = coverage;
  glass.material().transparent = true;
  auto picture = Texture::create(3, 2);  // rows of an odd width: no padding on the way
  picture->fill({0, 1, 0, 1});
  picture->set_pixel(2, 1, {1, 0, 1, 1});
  picture->free_after_upload = true;
  MeshRenderer& side = box({-3, 0, 4}, {1, 1, 1, 1});
  side.material().main_texture = picture;

  const Rgba c = at(frame(), kW / 2, kH / 2);
  // Red at half cover over the dark blue background.
  EXPECT_NEAR(c.r, 128, 6);
  EXPECT_LT(c.g, 4);
  EXPECT_NEAR(c.b, 64, 6);
  // Both were drawn: their CPU pixels are gone and come back from the device when looked at.
  EXPECT_FALSE(coverage->has_cpu_pixels());
  EXPECT_FALSE(picture->has_cpu_pixels());
  EXPECT_NEAR(coverage->pixel(5, 5).a, 128 / 255.0f, 0.01f);
  EXPECT_EQ(coverage->pixel(5, 5).r, 1.0f);
  EXPECT_EQ(picture->pixel(0, 0), (Color{0, 1, 0, 1}));
  EXPECT_EQ(picture->pixel(2, 1), (Color{1, 0, 1, 1}));
  // A change after that reaches the device.
  coverage->fill({0, 0, 0, 1});
  coverage->apply();
  const Rgba full = at(frame(), kW / 2, kH / 2);
  EXPECT_GT(full.r, 250);
  EXPECT_LT(full.b, 4);
}

TEST_F(GlRender, AtTheLowestLevelTheViewIsDrawnSmallerAndStretchedWhileTheCanvasStaysSharp) {
  camera();
  box({0, 0, 3}, {1, 0, 0, 1});
  SceneObject& c = canvas();
  element(c, {10, 20}, {1, 100}).add_component<Panel>().color = {1, 1, 1, 1};
  const auto count = [](const std::vector<std::uint8_t>& px, auto pred) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += pred(at(px, x, y)) ? 1 : 0;
    return n;
  };
  const auto red = [](Rgba p) { return p.r > 250 && p.g < 5 && p.b < 5; };
  const auto between = [](Rgba p) { return p.r > 20 && p.r < 235 && p.g < 5; };  // red blended into the background
  const auto white = [](Rgba p) { return p.r > 250 && p.g > 250 && p.b > 250; };
  engine->renderer.set_quality_level(1);
  const auto full = frame();
  engine->renderer.set_quality_level(0);
  const auto low = frame();
  EXPECT_EQ(count(full, between), 0) << "at full resolution the box's edges are sharp";
  EXPECT_GT(count(low, between), 0) << "stretched from fewer pixels, they blur";
  EXPECT_NEAR(count(low, red) + count(low, between), count(full, red), 0.08 * count(full, red))
      << "the box covers the same part of the screen";
  EXPECT_TRUE(red(at(low, kW / 2, kH / 2)));
  EXPECT_EQ(count(low, white), 100) << "the canvas is drawn at the screen's own resolution";
  EXPECT_EQ(count(full, white), 100);
}

// Pixels whose red, green or blue differ (the window may keep no alpha).
int differing_colours(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.size(); i += 4)
    n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
  return n;
}

TEST_F(GlRender, TheWindowShowsWhatOurOwnFramebufferShowsAtEachLevelAndAfterEachSwitch) {
  // Without anti-aliasing the screen is drawn straight into the window; with it, or when
  // asked, into a framebuffer of our own. Reads, the capture of the screen, the lowest
  // level's stretched picture and the canvas over it must not tell the two apart.
  Camera& cam = camera();
  box({0, 0, 3}, {1, 0, 0, 1});
  MeshRenderer& glass = box({0.6f, 0.3f, 2.5f}, {0, 1, 0, 0.5f});
  glass.material().transparent = true;
  SceneObject& c = canvas();
  element(c, {10, 20}, {30, 40}).add_component<Panel>().color = {1, 1, 1, 0.5f};
  auto& capture = cam.object().add_component<Capture>();
  capture.into = Texture::create(kW, kH);
  for (int level : {1, 2, 0}) {  // switched while running, as the options menu does
    SCOPED_TRACE("quality level " + std::to_string(level));
    engine->renderer.set_quality_level(level, true);
    gl->set_draw_into_window(true);
    const auto window = frame();
    const std::vector<std::uint8_t> window_capture(capture.into->pixels().begin(), capture.into->pixels().end());
    EXPECT_EQ(gl->drawing_into_window(), level != 2) << "anti-aliasing needs our own framebuffer";
    gl->set_draw_into_window(false);
    const auto own = frame();
    EXPECT_FALSE(gl->drawing_into_window());
    EXPECT_EQ(differing_colours(window, own), 0) << "the screen read back";
    EXPECT_EQ(differing_colours(window_capture, capture.into->pixels()), 0) << "the screen's capture";
    EXPECT_EQ(differing_colours(window_capture, window), 30 * 40) << "the capture is the screen but for the panel "
                                                                      "the canvas drew after it";
    const Rgba centre = at(window, kW / 2, kH / 2), panel = at(window, 20, 30);
    EXPECT_GT(centre.r, 250);
    EXPECT_LT(centre.g + centre.b, 5);
    EXPECT_TRUE(is_background(at(window, kW - 3, kH - 3)));
    EXPECT_NEAR(panel.r, 128, 6) << "the half-white panel over the background";
    EXPECT_NEAR(panel.b, 191, 6);
  }
}

TEST_F(GlRender, WhatTheFirstScreenCameraDoesNotClearHoldsTheClearColourNotTheLastFrame) {
  // A first camera that clears the whole screen stands in for the frame's clear; one over
  // part of it, or one that clears only depth or nothing, leaves the frame's clear owed.
  struct Case {
    const char* what;
    ViewRect viewport;
    CameraClear clear;
  };
  const Case cases[] = {{"over the left half", {0, 0, 0.5f, 1}, CameraClear::Color},
                        {"clearing depth only", {0, 0, 1, 1}, CameraClear::DepthOnly},
                        {"clearing nothing", {0, 0, 1, 1}, CameraClear::Nothing}};
  for (int level : {1, 0}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + " at quality level " + std::to_string(level));
      engine->world.clear();
      engine->renderer.set_quality_level(level, true);
      Camera& cam = camera();
      cam.background = {1, 0, 0, 1};
      frame();  // the whole screen red
      cam.viewport = k.viewport;
      cam.clear = k.clear;
      cam.background = kBackground;
      const auto px = frame();
      const Rgba uncovered = at(px, kW - 3, kH / 2);
      EXPECT_EQ(uncovered.r + uncovered.g + uncovered.b, 0) << "the screen's clear colour, not last frame's red";
      if (k.clear == CameraClear::Color) {
        EXPECT_TRUE(is_background(at(px, 3, kH / 2)));
      }
    }
  }
}

TEST_F(GlRender, ACameraDrawnOverTheStretchedPictureTestsDepthOfThisFrameOnly) {
  // At the lowest level the first camera's picture is stretched over the screen without
  // writing depth; a later camera that clears nothing must not meet the last frame's depth.
  engine->renderer.set_quality_level(0, true);
  camera().culling_mask = 1;
  Camera& front = camera();
  front.depth = 1;
  front.clear = CameraClear::Nothing;
  front.culling_mask = 1 << 3;
  MeshRenderer& b = box({0, 0, 2}, {1, 0, 0, 1});
  b.object().set_layer(3);
  EXPECT_GT(at(frame(), kW / 2, kH / 2).r, 250);
  b.node().set_position({0, 0, 6});  // behind where it stood
  b.material().color = {0, 1, 0, 1};
  const Rgba centre = at(frame(), kW / 2, kH / 2);
  EXPECT_GT(centre.g, 250);
  EXPECT_LT(centre.r, 5);
}

TEST_F(GlRender, AScreenshotIsOpaqueWhereSeeThroughSurfacesWereBlendedAtEveryLevel) {
  // Blending leaves less than full alpha in the screen's pixels under glass; the window
  // shows them opaque, and so must the file.
  busao::testing::TempAssets dir;
  camera();
  MeshRenderer& glass = box({0, 0, 3}, {1, 0, 0, 0.5f});
  glass.material().transparent = true;
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    engine->renderer.set_quality_level(level, true);
    engine->world.run_frame(1.0 / 60);
    const auto file = dir.root() / ("shot" + std::to_string(level) + ".png");
    engine->renderer.request_screenshot(file);
    engine->world.run_frame(1.0 / 60);
    auto shot = Texture::load_file(file);
    ASSERT_EQ(shot->width(), kW);
    const auto px = shot->pixels();
    int not_opaque = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) not_opaque += px[i] != 255;
    EXPECT_EQ(not_opaque, 0);
    const Color centre = shot->pixel(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 0.4f);  // the glass is there, blended over the background
    EXPECT_GT(centre.b, 0.15f);
  }
}

TEST_F(GlRender, GlobalShaderValuesReachAShader) {
  busao::testing::TempAssets dir;
  std::ifstream vert(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "shaders/standard.vert");
  dir.write("shaders/probe.vert", std::string(std::istreambuf_iterator<char>(vert), {}));
  dir.write("shaders/probe.frag", R"(
uniform float _sondaFloat;
uniform vec4 _sondaCor;
layout(location = 0) out vec4 frag_color;
void main() { frag_color = vec4(_sondaFloat, _sondaCor.g, 0.0, 1.0); }
)");
  auto probe = Shader::load_file(dir.root() / "shaders/probe.frag");
  camera();
  box({0, 0, 3}, {1, 1, 1, 1}, probe);
  engine->renderer.set_global_float("_sondaFloat", 1.0f);
  engine->renderer.set_global_vector("_sondaCor", {0, 0.5f, 0, 0});
  Rgba c = at(frame(), kW / 2, kH / 2);
  EXPECT_GT(c.r, 250);
  EXPECT_NEAR(c.g, 128, 2);
  engine->renderer.set_global_float("_sondaFloat", 0.0f);
  c = at(frame(), kW / 2, kH / 2);
  EXPECT_LT(c.r, 3);
}

// The standard lit surface at night: no ambient light, so what shows is what the test's
// lights and the surface's own glow give.
class GlLighting : public GlRender {
 protected:
  void SetUp() override {
    GlRender::SetUp();
    if (!engine) return;
    engine->renderer.settings().ambient_intensity = 0;
    engine->renderer.settings().reflection_intensity = 0;
  }
  MeshRenderer& lit_box(Vec3 position, Vec3 scale, Color color) {
    MeshRenderer& r = box(position, color);
    r.node().set_local_scale(scale);
    r.material().shader = nullptr;  // the standard lit shader
    return r;
  }
  Light& light(LightKind kind, Vec3 position, Vec3 euler, float intensity) {
    SceneObject& o = engine->world.create_object("Light");
    o.node().set_position(position);
    o.node().set_euler(euler);
    auto& l = o.add_component<Light>();
    l.kind = kind;
    l.intensity = intensity;
    l.shadows = false;
    return l;
  }
  static int brightness(Rgba c) { return c.r + c.g + c.b; }
};

TEST_F(GlLighting, ALitLampGlowsInTheDarkWhereAPlainSurfaceStaysBlack) {
  camera();
  MeshRenderer& lens = lit_box({-0.6f, 0, 3}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f, 1});
  lens.material().emission = {1.0f, 0.5f, 0.0f, 1};
  lit_box({0.6f, 0, 3}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.5f, 0.5f, 1});
  const auto px = frame();
  const Rgba glowing = at(px, kW / 2 - 60, kH / 2), dark = at(px, kW / 2 + 60, kH / 2);
  EXPECT_GT(glowing.r, 240);
  EXPECT_NEAR(glowing.g, 128, 12);
  EXPECT_LT(glowing.b, 20);
  EXPECT_LT(brightness(dark), 40) << "only a faint moonlight";
}

TEST_F(GlLighting, AShinySurfaceShowsTheSunsHighlightAndAMatteOneDoesNot) {
  // The sun shines from behind the camera straight onto the boxes' faces: the mirror
  // direction of its light is the view, where a highlight is brightest.
  camera();
  light(LightKind::Directional, {0, 0, 0}, {0, 0, 0}, 0.3f);
  MeshRenderer& shiny = lit_box({-0.6f, 0, 3}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.1f, 0.1f, 1});
  shiny.material().specular = 1;
  shiny.material().specular_power = 64;
  lit_box({0.6f, 0, 3}, {0.8f, 0.8f, 0.8f}, {0.5f, 0.1f, 0.1f, 1});
  const auto px = frame();
  const Rgba highlight = at(px, kW / 2 - 60, kH / 2), matte = at(px, kW / 2 + 60, kH / 2);
  EXPECT_GT(highlight.g, 200) << "the highlight is the light's colour, not the paint's";
  EXPECT_GT(matte.r, matte.g + 15) << "the paint, lit";
  EXPECT_LT(matte.g, 60);
}

TEST_F(GlLighting, ALitSurfaceShowsItsTextureAndOnlyASmoothOneReflectsTheSky) {
  // Each surface is drawn by a build of the lit shader holding only what it uses: the
  // texture must reach the textured one, the sky's reflection the smooth one alone.
  engine->renderer.settings().ambient_intensity = 1;  // a day's sky, for the reflection to show
  engine->renderer.settings().reflection_intensity = 1;
  camera();
  auto red = Texture::create(4, 4);
  red->fill({1, 0, 0, 1});
  MeshRenderer& textured = lit_box({-1.3f, 0, 4}, {0.8f, 0.8f, 0.8f}, {1, 1, 1, 1});
  textured.material().main_texture = red;
  // Two black panels turned away, seen at a grazing angle where a reflection is strongest.
  MeshRenderer& smooth = lit_box({0.1f, 0, 4}, {0.9f, 0.9f, 0.02f}, {0, 0, 0, 1});
  smooth.node().set_euler({0, 70, 0});
  smooth.material().smoothness = 1;
  MeshRenderer& matte = lit_box({1.4f, 0, 4}, {0.9f, 0.9f, 0.02f}, {0, 0, 0, 1});
  matte.node().set_euler({0, 70, 0});
  const auto px = frame();
  const auto column = [](float x) { return kW / 2 + static_cast<int>(x / 4 / std::tan(glm::radians(30.0f)) * (kH / 2)); };
  const Rgba t = at(px, column(-1.3f), kH / 2), s = at(px, column(0.1f), kH / 2), m = at(px, column(1.4f), kH / 2);
  EXPECT_GT(t.r, 90) << "the texture's red, in the ambient light";
  EXPECT_LT(t.g + t.b, 20) << "the texture, not white";
  EXPECT_GT(brightness(s), 60) << "the sky, mirrored";
  EXPECT_LT(brightness(m), 10) << "a matte black panel stays black";
}

TEST_F(GlLighting, ASpotAimedDownLightsTheGroundInsideItsConeOnly) {
  // A headlight 1 m above the ground looking ahead and 20 degrees down; the camera
  // looks straight down on the ground before it.
  Camera& c = camera({0, 14, 6});
  c.node().set_euler({90, 0, 0});
  lit_box({0, -0.5f, 6}, {40, 1, 40}, {0.6f, 0.6f, 0.6f, 1});
  Light& head = light(LightKind::Spot, {0, 1, 0}, {20, 0, 0}, 4);
  head.range = 20;
  head.spot_angle = 40;
  const auto px = frame();
  // The screen's top is +z (ahead of the lamp), its bottom -z (behind it).
  auto ground = [&](float x, float z) {
    const int sx = kW / 2 + static_cast<int>(x / 14.0f * (kH / 2) / std::tan(glm::radians(c.field_of_view / 2)));
    const int sy = kH / 2 - static_cast<int>((z - 6) / 14.0f * (kH / 2) / std::tan(glm::radians(c.field_of_view / 2)));
    return at(px, sx, sy);
  };
  const int pool = brightness(ground(0, 3)), behind = brightness(ground(0, -2)), aside = brightness(ground(5, 3));
  EXPECT_GT(pool, 150) << "the pool of light where the beam meets the ground";
  EXPECT_LT(behind, 40) << "nothing behind the lamp";
  EXPECT_LT(aside, 40) << "nothing outside the cone";
}

// A wide ground seen from 14 m straight above (0, 0, 6), and where a point of it shows.
class GlLightingOnGround : public GlLighting {
 protected:
  Camera* cam = nullptr;
  void look_down() {
    cam = &camera({0, 14, 6});
    cam->node().set_euler({90, 0, 0});
    cam->far_clip = 1000;  // the lowest level halves it; the ground is drawn whatever its distance
  }
  Light& lamp(Vec3 position, float range) {
    Light& l = light(LightKind::Point, position, {0, 0, 0}, 3);
    l.range = range;
    return l;
  }
  Rgba ground(const std::vector<std::uint8_t>& px, float x, float z) const {
    const float k = (kH / 2) / 14.0f / std::tan(glm::radians(cam->field_of_view / 2));
    return at(px, kW / 2 + static_cast<int>(x * k), kH / 2 - static_cast<int>((z - 6) * k));
  }
};

TEST_F(GlLightingOnGround, LampsOutOfViewLeaveThePerPixelLightsToTheOneInView) {
  // Four lamps far behind the view sit nearer the ground's centre than the one in view;
  // they light none of its pixels and must not take the per-pixel lights from it. The
  // ground has four corners 200 m away: lit per vertex the pool would not show.
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE("quality level " + std::to_string(level));
    engine->world.clear();
    engine->renderer.set_quality_level(level, true);
    look_down();
    lit_box({0, -0.5f, -60}, {400, 1, 400}, {0.6f, 0.6f, 0.6f, 1});
    for (Vec3 p : {Vec3(-5, 1, -60), Vec3(5, 1, -60), Vec3(-5, 1, -65), Vec3(5, 1, -65)}) lamp(p, 20);
    lamp({0, 1, 6}, 6);
    const auto px = frame();
    EXPECT_GT(brightness(ground(px, 0, 6)), 150) << "the pool under the lamp in view";
    EXPECT_LT(brightness(ground(px, 0, 13)), 40) << "and dark beyond its reach";
  }
}

TEST_F(GlLightingOnGround, AtTheLowestLevelEveryForcePixelLampStillLightsPerPixel) {
  // The lowest level lights fewer lamps per pixel; those marked ForcePixel keep theirs.
  engine->renderer.set_quality_level(0, true);
  look_down();
  lit_box({0, -0.5f, 6}, {400, 1, 400}, {0.6f, 0.6f, 0.6f, 1});
  for (float x : {-6.0f, 0.0f, 6.0f}) lamp({x, 1, 6}, 2.5f).render_mode = LightRenderMode::ForcePixel;
  const auto px = frame();
  for (float x : {-6.0f, 0.0f, 6.0f}) EXPECT_GT(brightness(ground(px, x, 6)), 150) << "the pool at x " << x;
  EXPECT_LT(brightness(ground(px, -3, 6)), 40) << "dark between the pools";
}

TEST_F(GlLightingOnGround, ALampLitPerVertexLightsItsSlabAndTheSlabOutOfItsReachStaysDark) {
  // Only a surface with a lamp lit per vertex is drawn by a build that adds vertex
  // lights; the slab beyond the lamp's reach is drawn by one without them.
  look_down();
  lit_box({0, -0.5f, 6}, {4, 1, 4}, {0.6f, 0.6f, 0.6f, 1});
  lit_box({-8, -0.5f, 6}, {2, 1, 2}, {0.6f, 0.6f, 0.6f, 1});
  Light& l = lamp({0, 1, 6}, 6);
  l.intensity = 20;
  l.render_mode = LightRenderMode::ForceVertex;
  const auto px = frame();
  EXPECT_GT(brightness(ground(px, 0, 6)), 300) << "the slab under the lamp";
  EXPECT_LT(brightness(ground(px, -8, 6)), 40) << "the slab beyond its reach";
}

TEST_F(GlLighting, TheWindowGlassLooksAsTheStandardShaderDrewItInTheSunAndInShadow) {
  // A bus window over an orange wall, the sun from above and behind the camera, a
  // board out of view above it shading the pane's left half. The glass's own cheap
  // shader must give the pixels the standard lit one gives, shadow included.
  engine->renderer.set_quality_level(1, true);
  engine->renderer.settings().ambient_intensity = 0.4f;
  engine->renderer.settings().reflection_intensity = 1;
  camera();
  light(LightKind::Directional, {0, 0, 0}, {45, 0, 0}, 1).shadows = true;
  box({0, 0, 6}, {1, 0.5f, 0, 1}).node().set_local_scale({8, 8, 0.1f});
  MeshRenderer& board = box({-0.6f, 1.41f, 1.59f}, {0.2f, 0.2f, 0.2f, 1});
  board.node().set_local_scale({1, 0.05f, 1});
  MeshRenderer& pane = lit_box({0, 0, 3}, {2, 1.5f, 0.01f}, {0.55f, 0.68f, 0.74f, 0.3f});
  Material& glass = pane.material();
  glass.transparent = true;
  glass.double_sided = true;
  glass.smoothness = 0.9f;
  glass.specular = 1;
  glass.specular_power = 512;
  const auto standard = frame();
  glass.shader = engine->assets.load<Shader>("shaders/vidro.frag");
  const auto own = frame();
  const int shaded_x = kW / 2 - 35, sunlit_x = kW / 2 + 35, y = kH / 2;
  for (int x : {shaded_x, sunlit_x}) {
    const Rgba a = at(standard, x, y), b = at(own, x, y);
    EXPECT_NEAR(a.r, b.r, 8) << x;
    EXPECT_NEAR(a.g, b.g, 8) << x;
    EXPECT_NEAR(a.b, b.b, 8) << x;
  }
  EXPECT_GT(brightness(at(own, sunlit_x, y)), brightness(at(own, shaded_x, y)) + 30) << "the board's shadow";
  EXPECT_GT(at(own, sunlit_x, y).b, at(own, kW / 2 + 90, y).b + 20) << "the wall seen through a blue tint";
}

TEST_F(GlLightingOnGround, APlateInTheSunShadowsTheGroundBesideItAtTheLevelsWithShadows) {
  // A plate 2 m up, the sun 45 degrees high from behind it: its shadow falls 2 m on,
  // past the plate as seen from above; the ground before the plate stays in the sun.
  for (int level : {1, 2}) {
    SCOPED_TRACE("quality level " + std::to_string(level));
    engine->world.clear();
    engine->renderer.set_quality_level(level, true);
    look_down();
    lit_box({0, -0.5f, 6}, {40, 1, 40}, {0.6f, 0.6f, 0.6f, 1});
    lit_box({0, 2, 6}, {2, 0.1f, 2}, {0.6f, 0.6f, 0.6f, 1});
    light(LightKind::Directional, {0, 0, 0}, {45, 0, 0}, 1).shadows = true;
    const auto px = frame();
    const int sunny = brightness(ground(px, 0, 3)), shaded = brightness(ground(px, 0, 8.5f));
    EXPECT_GT(sunny, 200) << "the ground in the sun";
    EXPECT_LT(shaded, 60) << "the plate's shadow";
    EXPECT_GT(brightness(ground(px, 3, 8.5f)), 200) << "beside the shadow, in the sun again";
  }
}

TEST_F(GlLighting, ALampsGlowFacesTheCameraFromTheFrontAndHidesFromBehind) {
  camera();
  SceneObject& glow = engine->world.create_object("Brilho");
  glow.node().set_position({0, 0, 3});
  glow.node().set_local_scale({1, 1, 1});
  glow.add_component<MeshHolder>().set_mesh(engine->assets.load<GltfModel>("models/halo.gltf")->meshes.at(0).mesh);
  glow.add_component<MeshRenderer>().set_material(engine->assets.load<Material>("materials/halo_white.json"));
  // Turned towards the camera (the lamp's front is its +z), then turned away.
  glow.node().set_euler({0, 180, 0});
  auto px = frame();
  EXPECT_GT(brightness(at(px, kW / 2, kH / 2)), 500) << "bright at its centre";
  EXPECT_TRUE(is_background(at(px, kW / 2 + 70, kH / 2))) << "and gone at its edge";
  glow.node().set_euler({0, 0, 0});
  px = frame();
  EXPECT_TRUE(is_background(at(px, kW / 2, kH / 2))) << "a headlight's glow is not seen from behind the bus";
}

int ink_inside(const std::vector<std::uint8_t>& px, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &px[static_cast<std::size_t>(y * kW + x) * 4];
      if (p[0] > 100) ++n;
    }
  return n;
}

TEST_F(GlRender, TextLabelsDrawGlyphsInsideTheirRectangleWithAccents) {
  if (Font::find_system_font().empty()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  camera();
  SceneObject& c = canvas();
  auto& label = element(c, {100, 80}, {120, 80}).add_component<Label>();
  label.font_size = 48;
  label.color = {1, 1, 1, 1};
  label.set_text("O");
  const auto plain = frame();
  const int inside = ink_inside(plain, 100, 80, 220, 160);
  EXPECT_GT(inside, 100);
  EXPECT_EQ(ink_inside(plain, 0, 0, kW, kH), inside) << "no ink outside the label's rectangle";
  label.set_text("Ô");
  const auto accented = frame();
  EXPECT_NE(plain, accented);
  EXPECT_GT(ink_inside(accented, 100, 80, 220, 160), inside) << "the circumflex adds ink";
  // Each accented letter of the game's texts draws, none as the "?" stand-in.
  label.font_size = 20;
  label.set_text("Anúnicio Fechado");
  const auto with = frame();
  label.set_text("An?nicio Fechado");
  EXPECT_NE(with, frame());
}

/// The first and last screen rows with ink in a column band, top row 0; {-1, -1} with none.
std::pair<int, int> inked_rows(const std::vector<std::uint8_t>& px, int x0, int x1) {
  int first = -1, last = -1;
  for (int y = 0; y < kH; ++y)
    if (ink_inside(px, x0, y, x1, y + 1) > 0) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

TEST_F(GlRender, LinesOfALabelStackAboutItsMiddleAndALastNewlineAddsNone) {
  if (Font::find_system_font().empty()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  camera();
  SceneObject& c = canvas();
  auto& label = element(c, {60, 20}, {200, 200}).add_component<Label>();
  label.font_size = 40;
  label.color = {1, 1, 1, 1};
  label.set_text("I");
  const auto [one_top, one_bottom] = inked_rows(frame(), 0, kW);
  ASSERT_GE(one_top, 0);
  EXPECT_NEAR((one_top + one_bottom) / 2.0, 120, 4) << "one line in the middle of the rectangle";

  label.set_text("I\nI");
  const auto two = frame();
  const auto [two_top, two_bottom] = inked_rows(two, 0, kW);
  EXPECT_NEAR((two_top + two_bottom) / 2.0, 120, 4) << "two lines, centred together";
  EXPECT_NEAR(two_bottom - two_top, (one_bottom - one_top) + 40 * 1.15, 3) << "a line's height apart";

  label.set_text("I\nI\n");
  EXPECT_EQ(frame(), two) << "a newline that ends the text starts no line";

  label.set_text("I\n\nI");
  const auto [three_top, three_bottom] = inked_rows(frame(), 0, kW);
  EXPECT_NEAR(three_bottom - three_top, (one_bottom - one_top) + 2 * 40 * 1.15, 3) << "an empty line between";
  EXPECT_NEAR((three_top + three_bottom) / 2.0, 120, 4);
}

TEST_F(GlRender, AFilledImageAtHalfCoversTheLeftHalf) {
  camera();
  SceneObject& c = canvas();
  auto& img = element(c, {60, 40}, {200, 100}).add_component<Image>();
  img.color = {1, 1, 1, 1};
  img.filled = true;
  img.fill_amount = 0.5f;
  const auto px = frame();
  EXPECT_EQ(ink_inside(px, 60, 40, 160, 140), 100 * 100);
  EXPECT_EQ(ink_inside(px, 160, 40, 260, 140), 0);
  EXPECT_EQ(ink_inside(px, 0, 0, kW, kH), 100 * 100);
}

TEST_F(GlRender, ATurnedBarIsDrawnTurnedClockwiseAboutItsPivotWithItsChild) {
  camera();
  SceneObject& c = canvas();
  // A white bar 200×10 centred on (160, 120), pivot at its centre, with a red tip at its right end.
  SceneObject& bar = element(c, {60, 115}, {200, 10});
  bar.add_component<Panel>().color = {1, 1, 1, 1};
  auto& bar_rect = *bar.get_component<UiRect>();
  bar_rect.pivot = {0.5f, 0.5f};
  bar_rect.offset = {160, 120};
  SceneObject& tip = element(bar, {0, 0}, {10, 10});
  auto& tip_rect = *tip.get_component<UiRect>();
  tip_rect.anchor_min = tip_rect.anchor_max = tip_rect.pivot = {1, 0.5f};
  tip.add_component<Panel>().color = {1, 0, 0, 1};
  const auto is_red = [](Rgba p) { return p.r > 200 && p.g < 50 && p.b < 50; };

  const auto flat = frame();
  EXPECT_EQ(ink_inside(flat, 60, 115, 260, 125), 200 * 10);
  EXPECT_EQ(ink_inside(flat, 0, 0, kW, kH), 200 * 10);
  EXPECT_TRUE(is_red(at(flat, 255, 120)));

  // A quarter turn clockwise: the bar stands upright about the same centre, its right end down.
  bar_rect.rotation = 90;
  const auto upright = frame();
  EXPECT_EQ(ink_inside(upright, 155, 20, 165, 220), 10 * 200);
  EXPECT_EQ(ink_inside(upright, 0, 0, kW, kH), 10 * 200) << "nothing left where the bar lay";
  EXPECT_TRUE(is_background(at(upright, 70, 120)));
  EXPECT_TRUE(is_red(at(upright, 160, 215))) << "the tip turned with the bar, to the bottom";
  EXPECT_FALSE(is_red(at(upright, 160, 25)));

  // An eighth turn: the right end goes down and right, not up.
  bar_rect.rotation = 45;
  const auto slanted = frame();
  EXPECT_GT(at(slanted, 210, 170).r, 200);
  EXPECT_TRUE(is_background(at(slanted, 210, 70)));
  EXPECT_TRUE(is_background(at(slanted, 250, 120)));
}

TEST_F(GlRender, CanvasQuadsOverlapInTheirOrderAcrossTexturesAndTheOnesThatShowNothingAreLeftOut) {
  if (Font::find_system_font().empty()) GTEST_SKIP() << "no TrueType font installed (fonts-dejavu-core)";
  camera();
  SceneObject& c = canvas();
  const auto is = [](Rgba p, int r, int g, int b) { return std::abs(p.r - r) < 4 && std::abs(p.g - g) < 4 && std::abs(p.b - b) < 4; };
  // Red under green text (the font's picture) under a blue panel (the plain one again)
  // over the right part: each run of one picture must keep its place in the order.
  element(c, {20, 20}, {200, 100}).add_component<Panel>().color = {1, 0, 0, 1};
  // Wholly see-through, and wholly off the screen: neither may change a pixel.
  element(c, {20, 20}, {200, 100}).add_component<Panel>().color = {1, 1, 1, 0};
  element(c, {-300, 20}, {200, 100}).add_component<Panel>().color = {1, 1, 1, 1};
  auto& label = element(c, {20, 20}, {200, 100}).add_component<Label>();
  label.font_size = 80;
  label.color = {0, 1, 0, 1};
  label.set_text("IIIIII");
  element(c, {120, 20}, {100, 100}).add_component<Panel>().color = {0, 0, 1, 1};
  // An element whose own rectangle lies off the screen and which its parent's half turn
  // brings onto it: drawn where it shows, about (145, 150).
  SceneObject& arm = element(c, {60, 150}, {10, 10});
  auto& arm_rect = *arm.get_component<UiRect>();
  arm_rect.pivot = {0.5f, 0.5f};
  arm_rect.rotation = 180;
  element(arm, {-85, 0}, {10, 10}).add_component<Panel>().color = {1, 1, 0, 1};

  const auto px = frame();
  int green_left = 0, green_right = 0;
  for (int y = 20; y < 120; ++y)
    for (int x = 20; x < 220; ++x) {
      const Rgba p = at(px, x, y);
      if (p.g > 100 && p.r < 100) ++(x < 120 ? green_left : green_right);
    }
  EXPECT_GT(green_left, 200) << "the text shows over the red";
  EXPECT_EQ(green_right, 0) << "the blue panel, drawn after the text, covers it";
  EXPECT_TRUE(is(at(px, 25, 25), 255, 0, 0)) << "the see-through panel left the red as it was";
  EXPECT_TRUE(is(at(px, 215, 115), 0, 0, 255));
  EXPECT_TRUE(is(at(px, 5, 60), 0, 0, 128)) << "the panel off the screen drew nothing on it";
  EXPECT_TRUE(is(at(px, 145, 150), 255, 255, 0)) << "the turned child is drawn where its turn puts it";
  EXPECT_TRUE(is(at(px, 5, 150), 0, 0, 128));
}

TEST_F(GlRender, AClickOnAButtonCallsItsBindingOnceAndAPressDarkensIt) {
  camera();
  SceneObject& c = canvas();
  SceneObject& b = element(c, {100, 100}, {100, 50});
  auto& button = b.add_component<Button>();
  button.color = {0.6f, 0.6f, 0.6f, 1};
  int calls = 0;
  button.on_click = {Binding{[&calls] { ++calls; }, "test"}};
  SdlInput sdl;
  sdl.set_window_size({kW, kH});
  engine->input.set_backend(&sdl);
  const auto push = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    if (type == SDL_MOUSEMOTION) {
      e.motion.type = type;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  push(SDL_MOUSEMOTION, 150, 125);
  const int idle = at(frame(), 150, 125).r;
  push(SDL_MOUSEBUTTONDOWN, 150, 125);
  const int pressed = at(frame(), 150, 125).r;
  EXPECT_LT(pressed, idle) << "pressed look";
  EXPECT_EQ(calls, 0);
  push(SDL_MOUSEBUTTONUP, 150, 125);
  frame();
  frame();
  EXPECT_EQ(calls, 1);
  // A press that ends off the button is no click.
  push(SDL_MOUSEBUTTONDOWN, 150, 125);
  push(SDL_MOUSEBUTTONUP, 10, 10);
  frame();
  EXPECT_EQ(calls, 1);
}

TEST(Shaders, EveryShaderCompilesAsGlslEs300) {
  ASSERT_EQ(std::system("glslangValidator -v > /dev/null 2>&1"), 0)
      << "glslangValidator not found: install glslang-tools (the run script does)";
  busao::testing::TempAssets out;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "shaders")) {
    const auto ext = entry.path().extension();
    if (ext != ".vert" && ext != ".frag") continue;
    std::ifstream in(entry.path());
    const std::string source(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(source.rfind("#version", 0), 0u) << entry.path() << ": the renderer adds the version line";
    EXPECT_EQ(source.find("\n#version"), std::string::npos) << entry.path() << ": the renderer adds the version line";
    // The lit shader is built in variants (the shadow filter of the quality levels, and
    // what a surface uses), the sky with and without its stars; each one must build,
    // the vertex stage with the same lines in front.
    std::vector<std::string> variants{""};
    if (entry.path().filename() == "lit.frag" || entry.path().filename() == "standard.vert")
      for (int i = 0; i < gl::LitVariant::kCount; ++i) {
        EXPECT_EQ(gl::LitVariant::from_index(i).index(), i) << "a variant that is never checked";
        variants.push_back(gl::LitVariant::from_index(i).defines());
      }
    if (entry.path().filename() == "sky.frag") variants.push_back("#define STARS 0\n");
    for (auto [prefix, tag] : {std::pair{gl::es_shader_prefix(), "es"}, {gl::shader_prefix(), "core"}})
    for (const std::string& defines : variants) {
      const std::string name = tag + std::string("_") + std::to_string(&defines - variants.data()) + "_" + entry.path().filename().string();
      out.write(name, std::string(prefix) + defines + source);
      const std::string cmd = "glslangValidator -S " + ext.string().substr(1) + " " + (out.root() / name).string() +
                              " > " + (out.root() / (name + ".log")).string() + " 2>&1";
      std::ifstream log_file;
      const int rc = std::system(cmd.c_str());
      log_file.open(out.root() / (name + ".log"));
      const std::string log(std::istreambuf_iterator<char>(log_file), {});
      EXPECT_EQ(rc, 0) << name << ":\n" << log;
    }
    ++checked;
  }
  EXPECT_GE(checked, 10) << "the shaders folder was not found";
}

}  // namespace
