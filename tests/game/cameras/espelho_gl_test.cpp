// The mirror capture on the OpenGL backend, under a (virtual) display: the pixels
// come back from the device, once per frame, into a texture of the window's size.
#include <gtest/gtest.h>

#include "app/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl_backend.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/window/sdl_window.hpp"
#include "game/cameras/espelho.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

class MirrorOnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!motor::SdlWindow::display_available()) GTEST_SKIP() << "no display (run under xvfb-run)";
    motor::WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.hidden = true;
    options.vsync = false;
    options.gles = busao::testing::gles_under_test();
    window = std::make_unique<motor::SdlWindow>(options);
    renderer = std::make_unique<motor::Renderer>(motor::make_gl_backend(std::string(BUSAO_SOURCE_ASSETS) + "/shaders"));
    window->sync(*renderer);
    engine = std::make_unique<Engine>(assets.root());
    engine->world.log().set_quiet(true);
    // The device's renderer in place of the bundle's headless one.
    engine->world.remove_system(&engine->renderer);
    engine->world.provide(renderer.get());
    engine->world.add_system(renderer.get());
    assets.write("scenes/espelho.json", R"({ "name": "espelho", "objects": [
      { "id": "principal", "components": [ { "type": "Camera", "clear": "Color", "background": [0, 0, 1] } ] },
      { "id": "espelho", "name": "CameraEspelho", "components": [
          { "type": "Camera", "depth": -1, "clear": "Color", "background": [1, 0, 0])" +
                                             mirror_viewport + R"( },
          { "type": "Espelho", "display": { "ref": "vidro" } } ] },)" +
                                             more_objects + R"(
      { "id": "vidro", "components": [ { "type": "MeshHolder", "primitive": "plane" }, { "type": "MeshRenderer" } ] } ] })");
    engine->scenes.load_now("espelho");
  }
  void TearDown() override {
    if (engine) engine->world.clear();
  }
  void frame() {
    engine->world.run_frame(0.02);
    window->swap();
  }
  Espelho& mirror() {
    return *engine->world.find("CameraEspelho")->get_component<Espelho>();
  }

  std::string mirror_viewport;  // camera fields added to the mirror camera
  std::string more_objects;     // objects added to the scene
  TempAssets assets;
  std::unique_ptr<motor::SdlWindow> window;
  std::unique_ptr<motor::Renderer> renderer;
  std::unique_ptr<Engine> engine;
};

TEST_F(MirrorOnDevice, ReadsTheMirrorPictureBackOncePerFrameAndRemakesItAfterAResize) {
  frame();
  ASSERT_NE(mirror().textura(), nullptr);
  const auto first = mirror().textura();
  EXPECT_EQ(first->width(), 320);
  EXPECT_EQ(first->height(), 180);
  const motor::Color red{1, 0, 0, 1};
  EXPECT_EQ(first->pixel(0, 0), red) << "the mirror camera's picture, before the main camera covered it";
  EXPECT_EQ(first->pixel(319, 179), red);
  frame();
  frame();
  EXPECT_EQ(mirror().capturas(), 3);
  EXPECT_EQ(mirror().textura(), first);

  window->set_size(200, 100, false);
  window->sync(*renderer);
  frame();
  ASSERT_NE(mirror().textura(), first);
  EXPECT_EQ(mirror().textura()->width(), static_cast<int>(renderer->screen_size().x));
  EXPECT_EQ(mirror().textura()->height(), static_cast<int>(renderer->screen_size().y));
  EXPECT_FALSE(first->valid()) << "the old texture is released";
  EXPECT_EQ(mirror().textura()->pixel(1, 1), red);
}

/// The mirror draws into a corner, and another camera into the opposite one before
/// it: the capture still holds the whole screen as it was right after the mirror drew.
class MirrorInACorner : public MirrorOnDevice {
 protected:
  MirrorInACorner() {
    mirror_viewport = R"(, "viewport": { "x": 0, "y": 0, "width": 0.25, "height": 0.5 })";
    more_objects = R"(
      { "id": "outra", "name": "OutraCamera", "components": [
          { "type": "Camera", "depth": -2, "clear": "Color", "background": [0, 1, 0],
            "viewport": { "x": 0.5, "y": 0.5, "width": 0.5, "height": 0.5 } } ] },)";
  }
  motor::Camera& camera(const char* name) { return *engine->world.find(name)->get_component<motor::Camera>(); }
};

TEST_F(MirrorInACorner, TheCaptureHoldsTheWholeScreenEvenWhereTheCamerasHaveMovedOrStopped) {
  const motor::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, cleared{0, 0, 0, 1};
  frame();
  ASSERT_NE(mirror().textura(), nullptr);
  {
    const motor::Texture& t = *mirror().textura();
    EXPECT_EQ(t.pixel(10, 10), red) << "the mirror's corner";
    EXPECT_EQ(t.pixel(300, 170), green) << "the camera that drew before it";
    EXPECT_EQ(t.pixel(300, 10), cleared) << "nothing drawn there yet";
    EXPECT_EQ(t.pixel(10, 170), cleared);
  }
  // The mirror moves to the top-right corner and the other camera stops: where they
  // drew before is the clear colour again, not a picture left over from the last frame.
  camera("CameraEspelho").viewport = {0.75f, 0, 0.25f, 0.5f};
  engine->world.find("OutraCamera")->set_active(false);
  frame();
  frame();
  const motor::Texture& t = *mirror().textura();
  EXPECT_EQ(t.pixel(10, 10), cleared) << "the corner the mirror left";
  EXPECT_EQ(t.pixel(300, 170), cleared) << "the camera that stopped";
  EXPECT_EQ(t.pixel(300, 10), red) << "the mirror's new corner";
  EXPECT_EQ(mirror().capturas(), 3);
}

}  // namespace
}  // namespace busao::testing
