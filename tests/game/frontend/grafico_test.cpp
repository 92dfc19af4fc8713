/*
 * Puts the resolution and quality components on one object, calls their button methods and checks
 * what reaches the engine's renderer. A table pairs each size button with the request it must
 * leave, and one loop presses and compares row by row. The three quality presses follow, each read
 * back from the renderer before the next one.
 */
#include <gtest/gtest.h>

#include "app/engine.hpp"
#include "game/frontend/grafico.hpp"
#include "game/frontend/resolucaoqualidadecontroller.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

TEST(GraphicsButtons, EachAsksForItsSizeAndFlagAndEachQualityButtonForItsLevel) {
  TempAssets assets;
  Engine engine(assets.root());
  engine.world.log().set_quiet(true);
  auto& o = engine.world.create_object("Config");
  auto& g = o.add_component<grafico>();
  auto& r = o.add_component<resolucaoqualidadecontroller>();
  EXPECT_FALSE(g.True());
  struct Case {
    // Takes both components because Resolution01 to Resolution04 exist on each with different
    // results: grafico's Resolution01 asks for 800 x 600 with false, the other's for 1920 x 1080
    // with true.
    void (*press)(grafico&, resolucaoqualidadecontroller&);
    motor::ResolutionRequest asked;
  };
  const Case cases[] = {
      {[](grafico& x, resolucaoqualidadecontroller&) { x.Resolution0(); }, {640, 480, false}},
      {[](grafico& x, resolucaoqualidadecontroller&) { x.Resolution01(); }, {800, 600, false}},
      {[](grafico& x, resolucaoqualidadecontroller&) { x.Resolution02(); }, {1280, 720, false}},
      {[](grafico& x, resolucaoqualidadecontroller&) { x.Resolution03(); }, {1366, 766, false}},
      {[](grafico& x, resolucaoqualidadecontroller&) { x.Resolution04(); }, {1920, 1080, false}},
      {[](grafico&, resolucaoqualidadecontroller& y) { y.Resolution01(); }, {1920, 1080, true}},
      {[](grafico&, resolucaoqualidadecontroller& y) { y.Resolution02(); }, {1280, 720, true}},
      {[](grafico&, resolucaoqualidadecontroller& y) { y.Resolution03(); }, {1024, 768, true}},
      {[](grafico&, resolucaoqualidadecontroller& y) { y.Resolution04(); }, {720, 480, true}},
  };
  for (const Case& c : cases) {
    c.press(g, r);
    // Names the size in the message, since the loop alone would not tell which row failed.
    EXPECT_EQ(engine.renderer.take_resolution_request(), c.asked) << c.asked.width << "x" << c.asked.height;
  }
  g.Graficos01();
  EXPECT_EQ(engine.renderer.quality_level(), 0);
  g.Graficos02();
  EXPECT_EQ(engine.renderer.quality_level(), 1);
  g.Graficos03();
  EXPECT_EQ(engine.renderer.quality_level(), 2);
}

}  // namespace
}  // namespace busao::testing
