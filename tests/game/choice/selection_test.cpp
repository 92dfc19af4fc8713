/*
 * Checks the bus chooser from its rectangle arithmetic up to the copy that appears in the track.
 * The first tests need no engine. The rest use a fixture that writes small scenes into a temporary
 * asset folder, loads them into a headless engine and taps at the centre of a rectangle. A tap
 * travels through the input backend into the next frame, moves the selection or stores it in
 * DATA::PersonagemAInstanciar, and the Instanciador in the next scene reads that value to pick its
 * template. Because the value is static and outlives each engine, the fixture resets it before and
 * after every test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/render/gui.hpp"
#include "game/choice/data.hpp"
#include "game/choice/escolha_do_player.hpp"
#include "game/choice/static.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs first in this binary's process (gtest keeps file order): nothing has been chosen yet.
TEST(SharedSelection, EveryValueIsZeroWhenTheProgramStarts) {
  // These checks hold only while no earlier test in the process has written to the statics, so a
  // test that changes them must not be placed above this one.
  EXPECT_EQ(Static::bus, 0);
  EXPECT_EQ(Statici::carros, 0);
  EXPECT_EQ(Static::cameraFloat, motor::Vec3(0, 0, 0));
  EXPECT_EQ(DATA::PersonagemAInstanciar, 0);
}

// The tolerance of 0.005 matches expected values written with two decimals, such as 32.73 for 720
// / 22 = 32.727. The text in what tells which rectangle and screen size failed.
void expect_rect(const motor::ScreenRect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 0.005f) << what;
  EXPECT_NEAR(r.y, y, 0.005f) << what;
  EXPECT_NEAR(r.width, w, 0.005f) << what;
  EXPECT_NEAR(r.height, h, 0.005f) << what;
}

TEST(EscolhaDoPlayerRectangles, MixWholeNumberAndFloatDivisionsAsWritten) {
  const auto big = EscolhaDoPlayer::rectangles_for(1280, 720);
  // The picture's x is whole-number arithmetic, 1280 div 2 - 1280 div 4 = 640 - 320 = 320, while y
  // keeps its fraction.
  expect_rect(big.picture, 320, 32.73f, 640, 600, "P 1280x720");
  expect_rect(big.next, 984.62f, 327.27f, 196.92f, 144, "N 1280x720");
  // 1280 / 13 is 98.46, and the expected 98 shows that the fraction is dropped here, unlike the x
  // of the next button.
  expect_rect(big.previous, 98, 327.27f, 196.92f, 144, "A 1280x720");
  const auto small = EscolhaDoPlayer::rectangles_for(800, 600);
  expect_rect(small.picture, 200, 27.27f, 400, 500, "P 800x600");
  expect_rect(small.next, 615.38f, 272.73f, 123.08f, 120, "N 800x600");
  expect_rect(small.previous, 61, 272.73f, 123.08f, 120, "A 800x600 (800 div 13 = 61)");
  // Odd sizes show the truncation: 1001 div 2 - 1001 div 4 = 500 - 250.
  EXPECT_EQ(EscolhaDoPlayer::rectangles_for(1001, 601).picture.x, 250.0f);
  // 601 / 5 would be 120.2, so an exact 120 proves a whole-number division.
  EXPECT_EQ(EscolhaDoPlayer::rectangles_for(1001, 601).next.height, 120.0f);
}

/// A chooser of `pictures` pictures, "TORA TESTE" with an Instanciador of three
/// templates, and the headless GUI to click on.
class Chooser : public ::testing::Test {
 protected:
  // Members are built in declaration order, so assets exists before engine asks for its root, and
  // engine is destroyed before the folder and the tap source it uses.
  Chooser() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.input.set_backend(&taps);
    for (const char* t : {"jogador_a", "jogador_b", "jogador_c"})
      assets.write(std::string("templates/") + t + ".json",
                   R"({ "id": "r", "name": ")" + std::string(t) + R"(", "tag": "Player" })");
    assets.write("scenes/TORA TESTE.json", R"({ "name": "TORA TESTE", "objects": [
      { "id": "i", "name": "Instanciador", "components": [ { "type": "Instanciador",
          "PosicaoParaInstanciar": [10, 1, -5], "RotacaoEmX": 0, "RotacaoEmY": 90, "RotacaoEmZ": 0,
          "Players": [ { "template": "jogador_a" }, { "template": "jogador_b" }, { "template": "jogador_c" } ] } ] } ] })");
    // Position in this list is the build index: 0 is the chooser, whose file exists only after
    // chooser() has written it, and 1 is the track.
    assets.write("scenes/build.json", R"({ "scenes": [ "escolha", "TORA TESTE" ] })");
    engine.scenes.load_build_list();
    DATA::PersonagemAInstanciar = 0;
  }
  ~Chooser() override {
    engine.input.set_backend(nullptr);
    DATA::PersonagemAInstanciar = 0;
  }

  // Writes a chooser scene with the given number of entries, loads it and runs one frame, so that
  // buttons() already has a drawn pass to read.
  void chooser(int pictures) {
    // One of the game's own chooser pictures stands for every entry.
    std::filesystem::create_directories(assets.root() / "textures");
    std::filesystem::copy_file(std::filesystem::path(BUSAO_SOURCE_ASSETS) / "textures/escolha/onibus_0.png",
                               assets.root() / "textures/foto.png", std::filesystem::copy_options::overwrite_existing);
    std::string list;
    for (int i = 0; i < pictures; ++i) list += std::string(i ? "," : "") + R"({ "asset": "textures/foto.png" })";
    assets.write("scenes/escolha.json", R"({ "objects": [ { "id": "e", "name": "Escolha", "components": [
      { "type": "EscolhaDoPlayer", "Personagem": [ )" + list + " ] } ] } ] }");
    engine.scenes.load_now(0);
    frame();
  }
  void frame() { engine.world.run_frame(kFrame); }
  /// The buttons that the last GUI pass drew, by label ("" for the pick button).
  std::vector<std::string> buttons() {
    std::vector<std::string> out;
    for (const auto& item : engine.headless_gui.items())
      if (item.kind == motor::HeadlessGui::Item::Kind::Button) out.push_back(item.text);
    return out;
  }
  /// A tap in the middle of `r`, fed to the next frame's input step, and a frame after
  /// it (the pass of the click still draws the buttons of the old selection too).
  void click(const motor::ScreenRect& r) {
    // For the next button this is about (1083.08, 399.27), well inside the rectangle, so rounding
    // at the edges cannot decide a test.
    taps.next = motor::Vec2{r.x + r.width / 2, r.y + r.height / 2};
    frame();
    frame();
  }
  struct Taps : motor::InputBackend {
    std::optional<motor::Vec2> next;
    // Down and up are delivered in the same poll, and the tap is then cleared so that it counts
    // once however many frames follow.
    void poll(motor::Input& input) override {
      if (!next) return;
      input.pointer({motor::PointerEvent::Kind::Down, 0, *next});
      input.pointer({motor::PointerEvent::Kind::Up, 0, *next});
      next.reset();
    }
  } taps;
  int selection() {
    // Gives -1 when no object carries the chooser, which keeps a missing scene distinct from
    // selection 0.
    for (auto* o : engine.world.objects())
      if (auto* e = o->get_component<EscolhaDoPlayer>()) return e->selecao_atual();
    return -1;
  }
  motor::SceneObject* find(const std::string& name) {
    for (auto* o : engine.world.objects())
      if (o->name() == name) return o;
    return nullptr;
  }
  // Taps land on the buttons only while the headless GUI lays them out for 1280 x 720.
  const EscolhaDoPlayer::Rectangles rects = EscolhaDoPlayer::rectangles_for(1280, 720);

  TempAssets assets;
  Engine engine;
};

TEST_F(Chooser, PagesOneStepPerClickAndOffersOnlyTheButtonsThatLeadSomewhere) {
  chooser(3);
  // The comparison includes drawing order: the unlabelled pick button, then PROXIMO, then ANTERIOR
  // when present.
  EXPECT_EQ(buttons(), (std::vector<std::string>{"", "PROXIMO"}));
  click(rects.next);
  EXPECT_EQ(selection(), 1) << "one click, one step, though the next pass draws PROXIMO again";
  EXPECT_EQ(buttons(), (std::vector<std::string>{"", "PROXIMO", "ANTERIOR"}));
  click(rects.next);
  EXPECT_EQ(selection(), 2);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"", "ANTERIOR"}));
  click(rects.previous);
  click(rects.previous);
  EXPECT_EQ(selection(), 0);
  click(rects.previous);  // no button there now
  EXPECT_EQ(selection(), 0);
}

TEST_F(Chooser, PickingTheSecondPictureLoadsTheTestTrackWithTheSecondTemplate) {
  chooser(3);
  click(rects.next);
  click(rects.picture);
  // The stored value is zero-based, so the second picture gives 1 and the copy must come from
  // jogador_b.
  EXPECT_EQ(DATA::PersonagemAInstanciar, 1);
  frame();
  EXPECT_EQ(engine.scenes.active_scene_name(), "TORA TESTE");
  frame();
  motor::SceneObject* copy = find("jogador_b");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->node().position(), motor::Vec3(10, 1, -5));
  // The angle has passed through a rotation and back to degrees, so it is compared with a
  // tolerance, unlike the position.
  EXPECT_NEAR(motor::to_euler(copy->node().rotation()).y, 90.0f, 1e-3f);
  EXPECT_EQ(find("jogador_a"), nullptr);
}

TEST_F(Chooser, OnePictureOffersNoPagingAndTheSelectionNeverLeavesTheList) {
  chooser(1);
  EXPECT_EQ(buttons(), (std::vector<std::string>{""}));
  click(rects.previous);
  click(rects.next);
  EXPECT_EQ(selection(), 0);
}

TEST_F(Chooser, AChoiceOutsideTheListCopiesNothingAndEntryZeroIsTheDefault) {
  // The scene lists three templates, so the valid values are 0 to 2 and 7 is past the end.
  DATA::PersonagemAInstanciar = 7;
  engine.scenes.load_now(1);
  engine.world.run_frame(kFrame);
  EXPECT_EQ(engine.world.find_all_with_tag("Player").size(), 0u);
  DATA::PersonagemAInstanciar = 0;
  engine.scenes.load_now(1);
  engine.world.run_frame(kFrame);
  EXPECT_NE(find("jogador_a"), nullptr);
}

TEST_F(Chooser, TwoDataHoldersLeaveOneAndItSurvivesTheNextLoad) {
  assets.write("scenes/com_data.json", R"({ "objects": [
    { "id": "d", "name": "Holder", "tag": "DATA", "components": [ { "type": "DATA" } ] } ] })");
  // This scene is not in the build list and is therefore loaded by name.
  engine.scenes.load_now("com_data");
  engine.world.run_frame(kFrame);
  engine.scenes.load_now("com_data");  // the survivor meets the scene's new holder
  engine.world.run_frame(kFrame);
  EXPECT_EQ(engine.world.find_all_with_tag("DATA").size(), 1u);
  // The track has no DATA object of its own, so a count of one can only be the holder carried
  // over.
  engine.scenes.load_now(1);
  engine.world.run_frame(kFrame);
  EXPECT_EQ(engine.world.find_all_with_tag("DATA").size(), 1u) << "the holder outlives a scene without one";
}

}  // namespace
}  // namespace busao::testing
