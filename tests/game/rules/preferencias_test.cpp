// The player's "Regras realistas": the record in the data directory, and the
// configuration panel's switch that flips it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/driving/bus_drive.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/ui/label.hpp"
#include "game/rules/freio_de_porta.hpp"
#include "game/rules/opcao_regras_realistas.hpp"
#include "game/rules/preferencias.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

TEST(Preferencias, TheRecordReadsBackAndABadOneIsRefusedWithItsReason) {
  std::string why;
  for (bool on : {true, false}) {
    const auto back = ler_texto_das_preferencias(texto_das_preferencias({on}), why);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->regras_realistas, on);
  }
  struct Case {
    const char* text;
    bool ok;
    bool on;
    const char* why;
  } cases[] = {
      {"{}", true, true, ""},                                             // nothing chosen yet: the default
      {R"({ "regras_realistas": false, "volume": 3 })", true, false, ""},  // a key of a newer game is left alone
      {R"({ "regras_realistas": "nao" })", false, false, "regras_realistas is not true or false"},
      {R"({ "regras_realistas": 0 })", false, false, "regras_realistas is not true or false"},
      {"[true]", false, false, "not a preferences record"},
      {"{ \"regras_realistas\": tr", false, false, "not a preferences record"},
      {"", false, false, "not a preferences record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    why.clear();
    const auto p = ler_texto_das_preferencias(c.text, why);
    ASSERT_EQ(p.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(p->regras_realistas, c.on);
    } else {
      EXPECT_EQ(why, c.why);
    }
  }
}

class RulesSwitch : public VehicleWorld {
 protected:
  RulesSwitch() : data(assets.root() / "dados") { engine.world.provide(&data); }
  ~RulesSwitch() override { engine.world.provide<motor::DataDirectory>(nullptr); }

  void load_panel() {
    load(R"([ { "id": "menu", "name": "Menu", "components": [
                { "type": "OpcaoRegrasRealistas", "rotulo": { "ref": "texto", "component": "Label" } } ] },
              { "id": "texto", "name": "Texto", "components": [ { "type": "Label", "text": "" } ] } ])");
    frame();
  }
  std::string shown() { return component<motor::Label>("Texto").get_text(); }
  std::string file() { return data.file(kArquivoDePreferencias); }
  std::string file_text() {
    std::ifstream in(file());
    return {std::istreambuf_iterator<char>(in), {}};
  }

  motor::DataDirectory data;
};

TEST_F(RulesSwitch, OnByDefaultEachPressFlipsItAndTheChoiceIsKept) {
  load_panel();
  EXPECT_EQ(shown(), "Ligadas");
  EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is written until the player chooses";
  press_button(component<OpcaoRegrasRealistas>("Menu"), "Alternar");
  EXPECT_EQ(shown(), "Desligadas");
  EXPECT_FALSE(ler_preferencias(engine.world).regras_realistas);
  load_panel();  // the next visit to the panel
  EXPECT_EQ(shown(), "Desligadas");
  press_button(component<OpcaoRegrasRealistas>("Menu"), "Alternar");
  EXPECT_EQ(shown(), "Ligadas");
  EXPECT_TRUE(ler_preferencias(engine.world).regras_realistas);
}

TEST_F(RulesSwitch, ADamagedFileIsOneLogLineAndTheDefaultStandsUntilThePlayerChooses) {
  std::vector<std::string> errors;
  engine.world.log().add_listener([&](const motor::LogLine& l) {
    if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
  });
  std::filesystem::create_directories(data.root());
  std::ofstream(file()) << "{ \"regras_realistas\": \"talvez\" }";
  load_panel();
  EXPECT_EQ(shown(), "Ligadas");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("preferences ignored (regras_realistas is not true or false)"), std::string::npos) << errors[0];
  EXPECT_EQ(file_text(), "{ \"regras_realistas\": \"talvez\" }") << "the file is left as it was";
  press_button(component<OpcaoRegrasRealistas>("Menu"), "Alternar");
  EXPECT_EQ(shown(), "Desligadas");
  EXPECT_EQ(file_text(), texto_das_preferencias({false})) << "the player's choice replaces it whole";
}

TEST_F(RulesSwitch, AChoiceThatCannotBeKeptIsNotShownAsMade) {
  std::filesystem::create_directories(data.root().parent_path());
  std::ofstream(data.root()) << "not a directory";  // the data directory's place is taken by a file
  std::vector<std::string> errors;
  engine.world.log().add_listener([&](const motor::LogLine& l) {
    if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
  });
  load_panel();
  press_button(component<OpcaoRegrasRealistas>("Menu"), "Alternar");
  EXPECT_EQ(shown(), "Ligadas");
  EXPECT_FALSE(errors.empty()) << "the log says why";
}

// The door brake is one of the realistic rules: switched off, neither the doors nor the
// pedals are held by it.
TEST_F(RulesSwitch, TheDoorBrakeFollowsTheChoiceWhenTheBusStarts) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    ASSERT_TRUE(gravar_preferencias(engine.world, {on}));
    load(R"([ { "id": "onibus", "name": "Onibus", "components": [ { "type": "BusDrive" }, { "type": "FreioDePorta" } ] } ])");
    frame();
    EXPECT_EQ(component<FreioDePorta>("Onibus").ligado, on);
    EXPECT_EQ(component<motor::BusDrive>("Onibus").door_brake.enabled, on);
  }
}

}  // namespace
}  // namespace busao::testing
