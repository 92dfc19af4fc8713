#include "engine/ui/touch_controls.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/engine_services.hpp"
#include "engine/ui/canvas.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

struct Keys : motor::InputBackend {
  std::vector<motor::Key> down;
  void poll(motor::Input& input) override {
    for (motor::Key k : down) input.press(k);
    for (motor::Key k : down) input.release(k);
    down.clear();
  }
};

/// A HUD with a group of controls and a label for the choice, and the data directory
/// in a throwaway folder.
class TouchControls : public ::testing::Test {
 protected:
  TouchControls() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
    engine.input.set_backend(&keys);
    engine.world.open_scene("hud", -1);
    auto& hud = engine.world.create_object("Hud");
    hud.add_component<motor::Canvas>();
    controls = &engine.world.create_object("Controles", &hud);
    auto& text = engine.world.create_object("Estado", &hud);
    visibility = &hud.add_component<motor::TouchControlsVisibility>();
    visibility->controls = {controls};
    visibility->state_text = &text.add_component<motor::Label>();
  }
  ~TouchControls() override { engine.input.set_backend(nullptr); }

  std::filesystem::path data() const { return assets.root() / "dados"; }
  std::string file_text() const {
    std::ifstream in(data() / motor::TouchControlsSetting::kFileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void frame() { engine.world.run_frame(1.0 / 60); }
  void press_t() {
    keys.down.push_back(motor::TouchControlsSetting::kToggleKey);
    frame();
  }
  bool shown() const { return controls->active_self(); }

  TempAssets assets;
  EngineServices engine;
  Keys keys;
  std::vector<std::string> errors;
  motor::SceneObject* controls = nullptr;
  motor::TouchControlsVisibility* visibility = nullptr;
};

TEST_F(TouchControls, TheKeyHidesAndShowsThemAndTheChoiceIsKeptForTheNextStart) {
  engine.touch_controls.keep_in(data(), engine.world.log());
  frame();
  EXPECT_TRUE(shown()) << "shown when nothing was chosen";
  EXPECT_FALSE(std::filesystem::exists(data())) << "nothing chosen, nothing written";
  EXPECT_EQ(visibility->state_text->get_text(), "Sim");
  press_t();
  frame();
  EXPECT_FALSE(shown());
  EXPECT_EQ(visibility->state_text->get_text(), "Não");
  EXPECT_EQ(file_text(), motor::touch_controls_text(false));

  motor::TouchControlsSetting next_start;
  next_start.keep_in(data(), engine.world.log());
  EXPECT_FALSE(next_start.shown());
  press_t();
  EXPECT_TRUE(shown());
  EXPECT_EQ(file_text(), motor::touch_controls_text(true));
  EXPECT_TRUE(errors.empty());
}

TEST_F(TouchControls, TheConfigurationButtonsChooseAndAPhoneAlwaysShowsThem) {
  visibility->hide_controls();
  frame();
  EXPECT_FALSE(shown());
  visibility->show_controls();
  frame();
  EXPECT_TRUE(shown());
  visibility->toggle();
  frame();
  EXPECT_FALSE(shown());
  // On a phone the fingers are the only controls: the choice stands but is not applied.
  engine.touch_controls.set_touch_only(true);
  frame();
  EXPECT_TRUE(shown());
  press_t();
  EXPECT_TRUE(shown());
}

TEST_F(TouchControls, ADamagedFileIsOneErrorAndTheControlsStayShown) {
  for (const char* text : {"not json", "[true]", R"({ "touch_controls": 1 })", R"({ "touch_controls": "no" })"}) {
    SCOPED_TRACE(text);
    std::filesystem::create_directories(data());
    std::ofstream(data() / motor::TouchControlsSetting::kFileName) << text;
    errors.clear();
    motor::TouchControlsSetting setting;
    setting.keep_in(data(), engine.world.log());
    EXPECT_TRUE(setting.shown());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(motor::TouchControlsSetting::kFileName), std::string::npos) << errors[0];
    motor::World world;
    setting.end_of_frame(world);
    EXPECT_EQ(file_text(), text) << "the file is left as it was until the player chooses";
  }
}

}  // namespace
}  // namespace busao::testing
