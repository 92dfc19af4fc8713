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
          { "type": "Camera", "depth": -1, "clear": "Color", "background": [1, 0, 0] },
          { "type": "Espelho", "display": { "ref": "vidro" } } ] },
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

}  // namespace
}  // namespace busao::testing
