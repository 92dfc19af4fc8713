/*
 * Drives the loading screen, the start menu and the pause panel through a headless engine with a
 * miniature build list. Each test writes its scene as JSON, loads it and steps frames by hand, so
 * waits are counted in frames of 1/60 s. The bus chosen in the menu travels to the loading screen
 * through Static::bus, and LOAD turns it into a build index according to its mode. That static
 * outlives each engine, so the fixture clears it on both sides of a test. Scene changes requested
 * by a component are checked only after further frames have run.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "game/choice/static.hpp"
#include "game/frontend/load.hpp"
#include "game/frontend/main_menu.hpp"
#include "game/frontend/menu_pausa.hpp"
#include "game/frontend/start_menu.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A scene of `count` plain objects, so a background load of it takes several frames.
std::string crowd_scene(const std::string& name, int count) {
  // The marker object named after the scene lets a test tell which map is loaded. The marker is
  // followed by a comma, so count must be at least 1 for the list to be valid JSON.
  std::string objects;
  for (int i = 0; i < count; ++i)
    objects += std::string(i ? "," : "") + R"({ "id": "o)" + std::to_string(i) + R"(", "name": "Poste )" +
               std::to_string(i) + R"(", "position": [)" + std::to_string(i) + ", 0, 0] }";
  return R"({ "name": ")" + name + R"(", "objects": [ { "id": "marca", "name": "Marca )" + name + R"(" }, )" +
         objects + " ] }";
}

/// A build list of the whole game in small: 0 the menu, 1 the loading screen, 2..7 maps.
class FrontEnd : public ::testing::Test {
 protected:
  // The keys, the observer and the asset folder are declared before the engine and so outlive it.
  // The log listener captures this, which ties the engine's use of it to the lifetime of the
  // fixture.
  FrontEnd() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    // Quiet mode is on, yet the tests still rely on lines reaching this listener, for example to
    // find the name of a file that failed to load.
    engine.world.log().add_listener([this](const motor::LogLine& l) { log.push_back(l.text); });
    engine.world.add_observer(&loads);
    engine.input.set_backend(&keys);
    std::string list = R"("menu", "carregamento")";
    for (int i = 0; i < 6; ++i) {
      const std::string name = "mapa_" + std::to_string(i);
      assets.write("scenes/" + name + ".json", crowd_scene(name, 300));
      // Map i lands at build index i + 2, after the menu and the loading screen, so mapa_4 is
      // index 6.
      list += ", \"" + name + "\"";
    }
    assets.write("scenes/build.json", R"({ "scenes": [ )" + list + " ] }");
    assets.write("scenes/menu.json", R"({ "objects": [ { "id": "m", "name": "Menu" } ] })");
    assets.write("scenes/carregamento.json", R"({ "objects": [ { "id": "t", "name": "Tela" } ] })");
    engine.scenes.load_build_list();
    // Small budgets stretch a load over many frames: 301 objects at 50 per frame need at least
    // seven, and a map file is several times 4096 bytes. With large budgets the progress tests
    // would see too few steps.
    engine.scenes.set_objects_per_frame(50);
    engine.scenes.set_parse_bytes_per_frame(4096);
    Static::bus = 0;
  }
  ~FrontEnd() override {
    // The observer and the backend are detached here, while the engine and both objects still
    // exist.
    engine.world.remove_observer(&loads);
    engine.input.set_backend(nullptr);
    Static::bus = 0;
  }

  /// The loading screen with the given LOAD fields (JSON members ending in a comma).
  void loading_screen(const std::string& fields, const std::string& label_text = "Carregando") {
    // Replaces the plain loading screen written by the constructor. The fields are spliced in
    // between the type and the references, which is why they must bring their own trailing comma.
    assets.write("scenes/carregamento.json", R"({ "objects": [
      { "id": "c", "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "barra", "name": "Barra", "components": [ { "type": "Image" } ] },
        { "id": "texto", "name": "Texto", "components": [ { "type": "Label", "text": ")" + label_text + R"(" } ] } ] },
      { "id": "l", "name": "Load", "components": [ { "type": "LOAD", )" + fields + R"(
          "barraDeCarregamento": { "ref": "barra", "component": "Image" },
          "TextoProgresso": { "ref": "texto", "component": "Label" } } ] } ] })");
    engine.scenes.load_now(1);
  }
  void frame() { engine.world.run_frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  motor::SceneObject* find(const std::string& name) {
    for (auto* o : engine.world.objects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // Usable only while a scene from loading_screen() is active, since neither this nor fill()
  // checks that the object was found.
  std::string text() { return find("Texto")->get_component<motor::Label>()->get_text(); }
  float fill() { return find("Barra")->get_component<motor::Image>()->fill_amount; }
  // Becomes null once the map has replaced the loading screen, so a loop that samples progress
  // must test it after each frame.
  LOAD* load() {
    auto* o = find("Load");
    return o ? o->get_component<LOAD>() : nullptr;
  }
  /// Frames until the active scene is another one, at most `limit`.
  void run_until_scene_changes(int limit = 600) {
    // The starting name is copied so that it can be compared across the change. Reaching the limit
    // is not reported, so callers check the active build index afterwards.
    const std::string first = engine.scenes.active_scene_name();
    for (int i = 0; i < limit && engine.scenes.active_scene_name() == first; ++i) frame();
  }

  /// Taps a key: down in the next frame, up in the one after.
  void tap(motor::Key k) {
    keys.down = k;
    frame();
    frame();
  }
  struct Keys : motor::InputBackend {
    std::optional<motor::Key> down, held;
    void poll(motor::Input& input) override {
      // The key of the previous poll is released before a new one is pressed. With one tap, the
      // first poll presses and remembers the key, and the second releases it and leaves nothing
      // held.
      if (held) input.release(*held);
      held = down;
      if (down) input.press(*down);
      down.reset();
    }
  } keys;
  struct Loads : motor::WorldObserver {
    std::vector<int> indices;
    void scene_loaded(const std::string&, int index) override { indices.push_back(index); }
  } loads;
  TempAssets assets;
  Engine engine;
  std::vector<std::string> log;
};

TEST(LoadTables, EachModeMapsTheBusesAsWritten) {
  struct Case {
    int bus, carregamento, tempo_fixo;
  };
  // Buses 0 to 4 give bus + 2 in both modes. Bus 5 is where they part, 7 against 0, while -1 and 6
  // sit just outside the range and fall back to 0.
  for (const Case c : {Case{0, 2, 2}, {1, 3, 3}, {2, 4, 4}, {3, 5, 5}, {4, 6, 6}, {5, 7, 0}, {-1, 0, 0}, {6, 0, 0},
                       {-100, 0, 0}, {1000, 0, 0}}) {
    EXPECT_EQ(LOAD::target_carregamento(c.bus), c.carregamento) << "bus " << c.bus;
    EXPECT_EQ(LOAD::target_tempo_fixo(c.bus), c.tempo_fixo) << "bus " << c.bus;
  }
}

TEST(LoadTables, PercentTruncatesTheFraction) {
  // 0.9f is slightly below 0.9, so a product in double would be 89.999998 and truncate to 89.
  // Rounded to float it is exactly 90, which this value pins down.
  EXPECT_EQ(LOAD::percent_of(0.9f), 90);
  EXPECT_EQ(LOAD::percent_of(0.999f), 99);
  EXPECT_EQ(LOAD::percent_of(0.0f), 0);
  EXPECT_EQ(LOAD::percent_of(0.057f), 5);
  EXPECT_EQ(LOAD::percent_of(1.0f), 100);
}

TEST_F(FrontEnd, BackgroundLoadShowsTheEngineProgressRisingUntilTheMapReplacesTheScreen) {
  Static::bus = 4;
  loading_screen(R"("TipoDeCarregamento": "Carregamento",)");
  std::vector<int> seen;
  std::vector<std::string> texts;
  // The cap of 600 samples ends the loop if the map never arrives, and the index check below then
  // fails instead of the test hanging.
  while (engine.scenes.active_scene_name() == "carregamento" && seen.size() < 600) {
    frame();
    // The frame that swaps scenes leaves no LOAD behind, so it adds no sample.
    if (LOAD* l = load()) {
      seen.push_back(l->progress_percent());
      texts.push_back(text());
      // The bar and the text show the same figure (the one the routine wrote last frame).
      const std::string t = text();
      // The number after the last space is read up to the percent sign, so "Carregando 42%" gives
      // 42 and the bar must be at 0.42.
      EXPECT_FLOAT_EQ(fill(), static_cast<float>(std::stoi(t.substr(t.rfind(' ') + 1))) / 100.0f) << t;
    }
  }
  ASSERT_EQ(engine.scenes.active_build_index(), 6) << "bus 4 is map 4, build index 6";
  ASSERT_NE(find("Marca mapa_4"), nullptr);
  // The parse and the build each took several frames, and the bar only rose.
  ASSERT_GE(seen.size(), 8u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  int below_parse_share = 0, above = 0;
  // The conditional picks which counter to raise, and a zero raises neither: 12 counts as below,
  // 55 as above, 0 not at all.
  for (int p : seen) (p < 40 ? below_parse_share : above) += p > 0 ? 1 : 0;
  EXPECT_GE(below_parse_share, 2) << "the parse of the file reports progress too";
  EXPECT_GE(above, 2);
  EXPECT_EQ(texts.front(), "Carregando 0%");
  // The text trails the progress by one frame, so the last text carries the second-to-last figure.
  // The size check above guarantees that this element exists.
  EXPECT_EQ(texts.back(), "Carregando " + std::to_string(seen[seen.size() - 2]) + "%");
}

TEST_F(FrontEnd, BackgroundLoadOfBusFiveGoesToMapFiveAndAnUnmappedBusToTheMenu) {
  struct Case {
    int bus, index;
  };
  // The later cases start from the scene the previous one ended in, so they also cover entering
  // the loading screen again.
  for (const Case c : {Case{5, 7}, {-1, 0}, {6, 0}}) {
    Static::bus = c.bus;
    loading_screen(R"("TipoDeCarregamento": "Carregamento",)");
    run_until_scene_changes();
    EXPECT_EQ(engine.scenes.active_build_index(), c.index) << "bus " << c.bus;
  }
}

TEST_F(FrontEnd, FixedWaitFillsByTimeOnTheLoadingScreenAndLoadsAfterFiveSeconds) {
  frames(120);  // time spent in the menus does not count
  Static::bus = 2;
  loading_screen(R"("TipoDeCarregamento": "TempoFixo",)");
  frame();
  EXPECT_EQ(text(), "Carregando 0%");
  // 150 frames at 1/60 s are 2.5 s, half of the five-second wait.
  frames(150);  // 2.5 s
  EXPECT_EQ(text(), "Carregando 50%");
  EXPECT_FLOAT_EQ(fill(), 0.5f);
  // This makes 299 frames on the screen, about 4.98 s, so the wait must still be running and the
  // truncated figure must be 99.
  frames(148);
  EXPECT_EQ(engine.scenes.active_scene_name(), "carregamento");
  EXPECT_EQ(text(), "Carregando 99%");
  // Three more frames pass the five-second mark and leave room for the load itself. Bus 2 gives
  // index 4.
  frames(3);
  EXPECT_EQ(engine.scenes.active_build_index(), 4);
}

TEST_F(FrontEnd, FixedWaitSendsBusFiveToTheStartMenu) {
  Static::bus = 5;
  // A wait of half a second is about 30 frames, far below the limit of run_until_scene_changes().
  loading_screen(R"("TipoDeCarregamento": "TempoFixo", "TempoFixoSeg": 0.5,)");
  run_until_scene_changes();
  EXPECT_EQ(engine.scenes.active_build_index(), 0);
}

TEST_F(FrontEnd, AnEmptyLabelStillShowsTheSpaceBeforeTheNumber) {
  Static::bus = 0;
  loading_screen(R"("TipoDeCarregamento": "TempoFixo",)", "");
  frame();
  EXPECT_EQ(text(), " 0%");
}

TEST_F(FrontEnd, WithNoLabelAndNoBarTheMapStillLoads) {
  Static::bus = 1;
  // No mode is given either. Bus 1 leads to index 3 in both modes, so the result does not depend
  // on which one is the default.
  assets.write("scenes/carregamento.json",
               R"({ "objects": [ { "id": "l", "name": "Load", "components": [ { "type": "LOAD" } ] } ] })");
  engine.scenes.load_now(1);
  run_until_scene_changes();
  EXPECT_EQ(engine.scenes.active_build_index(), 3);
}

TEST_F(FrontEnd, AMapThatCannotBeReadLeadsBackToTheMenuInsteadOfHangingOnTheLoadingScreen) {
  // The text is well-formed JSON, so the failure comes from the component type rather than from
  // the syntax.
  assets.write("scenes/mapa_3.json", R"({ "objects": [ { "id": "a", "name": "A", "components": [ { "type": "Nada" } ] } ] })");
  Static::bus = 3;
  loading_screen(R"("TipoDeCarregamento": "Carregamento",)");
  run_until_scene_changes();
  EXPECT_EQ(engine.scenes.active_build_index(), 0);
  bool named = false;
  // Once a line names the file the flag stays true, so later log lines cannot undo it.
  for (const auto& line : log) named = named || line.find("mapa_3.json") != std::string::npos;
  EXPECT_TRUE(named) << "the log says which file failed";
}

/// The start menu with `count` carousel entries and its three panels.
class Menus : public FrontEnd {
 protected:
  // Each entry begins with a comma because the entries follow the menu object, while the
  // references are a list of their own and are joined only between elements. The one frame run at
  // the end counts as a step for anything that moves per frame.
  void menu(int count, float turn = 0) {
    std::string entries, refs;
    for (int i = 0; i < count; ++i) {
      entries += R"(, { "id": "e)" + std::to_string(i) + R"(", "name": "Entrada )" + std::to_string(i) + "\" }";
      refs += std::string(i ? "," : "") + R"({ "ref": "e)" + std::to_string(i) + "\" }";
    }
    assets.write("scenes/menu.json", R"({ "objects": [
      { "id": "main", "name": "Main" }, { "id": "bus", "name": "Bus" }, { "id": "config", "name": "Config" },
      { "id": "m", "name": "Menu", "components": [
        { "type": "StartMenu", "canvasMain": { "ref": "main" }, "canvasBus": { "ref": "bus" },
          "canvasConfig": { "ref": "config" }, "bus": [ )" + refs + R"( ], "rotação": )" + std::to_string(turn) + R"( },
        { "type": "MainMenu" } ] } )" + entries + " ] }");
    engine.scenes.load_now(0);
    frame();
  }
  // Valid only while the menu scene is active. Fetch it again after a load, since the component
  // belongs to the scene that was replaced.
  StartMenu& start_menu() { return *find("Menu")->get_component<StartMenu>(); }
  std::vector<bool> shown(int count) {
    std::vector<bool> out;
    for (int i = 0; i < count; ++i) out.push_back(find("Entrada " + std::to_string(i))->active_self());
    return out;
  }
};

TEST_F(Menus, TheArrowsWrapAroundBothWaysAndShowOnlyTheChosenBus) {
  menu(5);
  EXPECT_EQ(Static::bus, 0);
  // Going left from 0 wraps to the last entry, 5 - 1 = 4, and the right arrow then wraps back to
  // 0.
  start_menu().LeftButton();
  EXPECT_EQ(Static::bus, 4);
  EXPECT_EQ(shown(5), (std::vector<bool>{false, false, false, false, true}));
  start_menu().RigthButton();
  EXPECT_EQ(Static::bus, 0);
  EXPECT_EQ(shown(5), (std::vector<bool>{true, false, false, false, false}));
  start_menu().RigthButton();
  start_menu().RigthButton();
  EXPECT_EQ(Static::bus, 2);
  EXPECT_EQ(shown(5), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(Menus, WithOneEntryBothArrowsKeepIndexZero) {
  menu(1);
  start_menu().RigthButton();
  EXPECT_EQ(Static::bus, 0);
  start_menu().LeftButton();
  EXPECT_EQ(Static::bus, 0);
  EXPECT_TRUE(find("Entrada 0")->active_self());
}

TEST_F(Menus, PanelsSwitchAndLoadingTheMenuAgainResetsTheBus) {
  menu(3);
  EXPECT_TRUE(find("Main")->active_self());
  EXPECT_FALSE(find("Bus")->active_self());
  EXPECT_FALSE(find("Config")->active_self());
  start_menu().OpenSelectBus();
  EXPECT_EQ((std::vector<bool>{find("Main")->active_self(), find("Bus")->active_self(), find("Config")->active_self()}),
            (std::vector<bool>{false, true, false}));
  start_menu().OpenConfig();
  EXPECT_EQ((std::vector<bool>{find("Main")->active_self(), find("Bus")->active_self(), find("Config")->active_self()}),
            (std::vector<bool>{false, false, true}));
  // Despite its name, this call is expected to bring the main panel back after OpenConfig() hid
  // it.
  start_menu().CloseMain();
  EXPECT_TRUE(find("Main")->active_self());
  // Moves the choice to 2 first, because the reset checked after the menu loads again would prove
  // nothing if the bus were still 0.
  start_menu().RigthButton();
  start_menu().RigthButton();
  start_menu().GameStart();
  frame();
  EXPECT_EQ(engine.scenes.active_build_index(), 1) << "the start loads the loading screen";
  menu(3);
  EXPECT_EQ(Static::bus, 0);
  EXPECT_EQ(shown(3), (std::vector<bool>{true, false, false}));
}

TEST_F(Menus, EveryEntryTurnsEachFrameSoANewChoiceShowsAtTheSameAngle) {
  menu(3, 2.0f);
  frames(9);  // ten each-frame steps in all
  const motor::Vec3 shown_angle = motor::to_euler(find("Entrada 0")->node().local_rotation());
  // Entry 2 is hidden the whole time and must still turn: 1 frame in menu() plus 9 here, at 2
  // degrees each, make 20.
  const motor::Vec3 hidden_angle = motor::to_euler(find("Entrada 2")->node().local_rotation());
  EXPECT_NEAR(shown_angle.y, 20.0f, 1e-3f);
  EXPECT_NEAR(hidden_angle.y, 20.0f, 1e-3f);
}

TEST_F(Menus, PlayGameLoadsTheNextSceneOfTheBuildList) {
  // Index 3 is mapa_1. Its marker object carries the menu component for this test, and the scene
  // after it is index 4.
  engine.scenes.load_now(3);
  find("Marca mapa_1")->add_component<MainMenu>().PlayGame();
  frame();
  EXPECT_EQ(engine.scenes.active_build_index(), 4);
}

TEST_F(Menus, QuitGameLogsAndEndsTheProgram) {
  menu(2);
  find("Menu")->get_component<MainMenu>()->QuitGame();
  EXPECT_EQ(log.back(), "QUIT!");
  EXPECT_TRUE(engine.world.quit_requested());
}

TEST_F(Menus, MenuButtonsAnswerTheirKeys) {
  // Each button names its target by object id, component type and call name, so these strings must
  // match what the component answers to, including the spelling RigthButton.
  assets.write("scenes/menu.json", R"({ "objects": [
      { "id": "e0", "name": "Entrada 0" }, { "id": "e1", "name": "Entrada 1" }, { "id": "e2", "name": "Entrada 2" },
      { "id": "main", "name": "Main" }, { "id": "bus", "name": "Bus" }, { "id": "config", "name": "Config" },
      { "id": "m", "name": "Menu", "components": [ { "type": "StartMenu", "canvasMain": { "ref": "main" },
          "canvasBus": { "ref": "bus" }, "canvasConfig": { "ref": "config" },
          "bus": [ { "ref": "e0" }, { "ref": "e1" }, { "ref": "e2" } ] } ] },
      { "id": "ui", "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "dir", "name": "Direita", "components": [ { "type": "Button", "keys": ["Right"],
            "on_click": [ { "ref": "m", "component": "StartMenu", "call": "RigthButton" } ] } ] },
        { "id": "esq", "name": "Esquerda", "components": [ { "type": "Button", "keys": ["Left"],
            "on_click": [ { "ref": "m", "component": "StartMenu", "call": "LeftButton" } ] } ] },
        { "id": "go", "name": "Jogar", "components": [ { "type": "Button", "keys": ["Return"],
            "on_click": [ { "ref": "m", "component": "StartMenu", "call": "GameStart" } ] } ] } ] } ] })");
  engine.scenes.load_now(0);
  frame();
  // With three entries, left from 0 gives 2, and two rights then go 2, 0, 1.
  tap(motor::Key::LeftArrow);
  EXPECT_EQ(Static::bus, 2);
  tap(motor::Key::RightArrow);
  tap(motor::Key::RightArrow);
  EXPECT_EQ(Static::bus, 1) << "one press is one click";
  // The two frames inside tap() are enough for the requested load to take effect, so no extra
  // frame is needed.
  tap(motor::Key::Return);
  EXPECT_EQ(engine.scenes.active_build_index(), 1);
}

TEST_F(Menus, ThePausePanelStopsGameTimeUntilContinuarAndMenuPrincipalGoesBack) {
  assets.write("scenes/mapa_0.json", R"({ "objects": [
      { "id": "painel", "name": "Painel", "active": false }, { "id": "botao", "name": "BotaoMenu" },
      { "id": "p", "name": "Pausa", "components": [ { "type": "MenuPausa", "painel": { "ref": "painel" },
          "botaoMenu": { "ref": "botao" } } ] } ] })");
  // Index 2 is mapa_0, rewritten above with a hidden panel and a visible menu button, so that
  // Escape has to flip both.
  engine.scenes.load_now(2);
  frame();
  auto& pausa = *find("Pausa")->get_component<MenuPausa>();
  tap(motor::Key::Escape);
  EXPECT_TRUE(find("Painel")->active_self());
  EXPECT_FALSE(find("BotaoMenu")->active_self());
  const double stopped_at = engine.world.time().game_time;
  frames(30);
  // Exact equality is intended: while paused, thirty frames must add nothing at all to game time.
  EXPECT_EQ(engine.world.time().game_time, stopped_at);
  pausa.Continuar();
  frames(30);
  EXPECT_GT(engine.world.time().game_time, stopped_at);
  EXPECT_FALSE(find("Painel")->active_self());
  // Pauses again so that the menu is entered from a stopped clock. The last check then shows that
  // leaving also restores the time scale.
  pausa.Pausar();
  pausa.MenuPrincipal();
  frame();
  EXPECT_EQ(engine.scenes.active_build_index(), 0);
  EXPECT_EQ(engine.world.time().time_scale, 1.0);
}

}  // namespace
}  // namespace busao::testing
