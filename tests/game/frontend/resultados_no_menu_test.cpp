// The results back in the start menu: a short line driven to its end in-process, its
// "Voltar ao menu", and the menu that shows the trip once; the best results listed from
// the data directory, and a damaged file that is named once and left alone; and the
// generated start menu's panel, title and buttons, clear of the banner and of the coins' corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout.hpp"
#include "game/frontend/resultados_no_menu.hpp"
#include "game/route/linha.hpp"
#include "game/route/melhores_resultados.hpp"
#include "tests/support/run_busao.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

constexpr double kFrame = 0.02;

// Reads in binary so that the later comparison is byte for byte, with no newline conversion. A
// file that cannot be opened gives an empty string.
std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the JSON of n bare labels, with a comma before each but the first. Id and name are the
// same, so refs() can point at a label by id and texto() can read it by name: "v" and 6 give v0 to
// v5.
std::string label_objects(const std::string& prefix, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += std::string(i ? ", " : "") + R"({ "id": ")" + prefix + std::to_string(i) + R"(", "name": ")" + prefix +
           std::to_string(i) + R"(", "components": [ { "type": "Label" } ] })";
  return out;
}
// Builds the references to those labels in the same order, so entry i of a text list is the label
// named prefix plus i. Prefix and count must agree with the label_objects() call.
std::string refs(const std::string& prefix, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(i ? ", " : "") + R"({ "ref": ")" + prefix + std::to_string(i) + R"(" })";
  return out;
}

/// Build index 0 a menu with the results panel, 1 a line of two stops 100 m apart
/// along +z with a bus that drives by its body's velocity.
class ResultadosNoMenuTest : public ::testing::Test {
 protected:
  ResultadosNoMenuTest() : dados(assets.root() / "dados"), engine(assets.root()) {
    engine.world.log().set_quiet(true);
    // Keeps error lines for the tests to count; lines of other levels are dropped here.
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
    });
    engine.world.provide(&dados);
    assets.write("scenes/build.json", R"({ "scenes": [ "menu", "linha_curta" ] })");
    // The panel has six labels for the trip and four for the records. A record takes two of them,
    // one for the route and one for its figures, so the list has room for two lines.
    assets.write("scenes/menu.json", R"({ "name": "menu", "objects": [
      { "id": "ui", "name": "UI", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "painel", "name": "PainelResultados", "children": [
          { "id": "titulo", "name": "Titulo", "components": [ { "type": "Label" } ] },
          { "id": "sub", "name": "Subtitulo", "components": [ { "type": "Label" } ] },
          { "id": "viagem", "name": "Viagem", "children": [ )" + label_objects("v", 6) + R"( ] },
          { "id": "recordes", "name": "Recordes", "children": [ )" + label_objects("r", 4) + R"( ] } ] } ] },
      { "id": "menu", "name": "Menu", "components": [ { "type": "ResultadosNoMenu",
          "painel": { "ref": "painel" }, "titulo": { "ref": "titulo", "component": "Label" },
          "subtitulo": { "ref": "sub", "component": "Label" },
          "viagem": { "ref": "viagem" }, "textos_da_viagem": [ )" + refs("v", 6) + R"( ],
          "recordes": { "ref": "recordes" }, "textos_dos_recordes": [ )" + refs("r", 4) + R"( ] } ] } ] })");
    // The scene has no ground, so gravity is off to keep the bus from falling on its way.
    assets.write("scenes/linha_curta.json", R"({ "name": "linha_curta", "objects": [
      { "id": "p0", "name": "Parada A", "position": [5, 0, 100] },
      { "id": "p1", "name": "Parada B", "position": [5, 0, 200] },
      { "id": "linha", "name": "Linha", "components": [
          { "type": "Linha", "paradas": [ { "ref": "p0" }, { "ref": "p1" } ],
            "nomes": [ "Alfa", "Beta" ], "distancias_m": [ 100, 200 ] } ] },
      { "id": "bus", "name": "Onibus", "tag": "Player", "components": [
          { "type": "RigidBody", "mass": 1000, "use_gravity": false },
          { "type": "BoxCollider", "size": [2, 2, 4] } ] } ] })");
    engine.scenes.load_build_list();
    // The last trip is held in static state that outlives a test. Taking it until nothing is left
    // keeps a trip from another test in this process out of this one's menu.
    while (UltimaViagem::tirar()) {
    }
  }
  // A test may end a line and never open the menu, so the trip is drained on the way out too.
  ~ResultadosNoMenuTest() override {
    while (UltimaViagem::tirar()) {
    }
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  /// Loads build index `i` as a button would and lets it take effect.
  void carregar(int i) {
    engine.scenes.load(i);
    frames(2);
  }
  /// Drives the bus past both stops without serving them: the line ends.
  void passar_pela_linha() {
    carregar(1);
    motor::SceneObject* bus = engine.world.find("Onibus");
    ASSERT_TRUE(bus);
    // At 40 m/s the bus needs about 5 s for the 200 m to the last stop, some 250 frames of 0.02 s.
    // The limit of 1000 frames, or 20 s, only keeps a line that never finishes from hanging the
    // test.
    bus->get_component<motor::RigidBody>()->set_velocity({0, 0, 40});
    for (int i = 0; i < 1000 && !linha().terminada(); ++i) frames(1);
    ASSERT_TRUE(linha().terminada());
  }
  // Looked up on every call, because a load replaces the scene's objects and a reference kept
  // across it would dangle. Call linha() only with the line loaded and menu() only with the menu
  // loaded.
  Linha& linha() { return *engine.world.find("Linha")->get_component<Linha>(); }
  ResultadosNoMenu& menu() { return *engine.world.find("Menu")->get_component<ResultadosNoMenu>(); }
  // Returns a reference, so a name that is not found has to throw; the test then fails with that
  // name in the message. The object found must carry a Label.
  motor::Label& rotulo(const std::string& nome) {
    for (auto* o : engine.world.objects())
      if (o->name() == nome) return *o->get_component<motor::Label>();
    throw std::runtime_error("no label " + nome);
  }
  std::string texto(const std::string& nome) { return rotulo(nome).get_text(); }
  // An object that does not exist counts as not shown, so a false result does not tell hidden from
  // missing.
  bool mostrado(const std::string& nome) {
    for (auto* o : engine.world.objects())
      if (o->name() == nome) return o->active_in_hierarchy();
    return false;
  }

  // The order matters. dados and engine are built from assets, and members are destroyed from the
  // last up, so the engine goes first while the errors list its listener writes to and the data
  // directory it points at still exist.
  TempAssets assets;
  motor::DataDirectory dados;
  std::vector<std::string> errors;
  Engine engine;
};

TEST_F(ResultadosNoMenuTest, TheTripsResultsComeBackToTheMenuOnce) {
  carregar(0);
  EXPECT_FALSE(mostrado("PainelResultados")) << "no trip yet: nothing to show";
  passar_pela_linha();
  linha().VoltarAoMenu();
  frames(2);
  ASSERT_EQ(engine.world.active_scene().name, "menu");
  EXPECT_TRUE(mostrado("PainelResultados"));
  EXPECT_TRUE(mostrado("Viagem"));
  EXPECT_FALSE(mostrado("Recordes"));
  EXPECT_EQ(texto("Titulo"), "Resultado da viagem");
  EXPECT_EQ(texto("Subtitulo"), "Alfa - Beta");
  EXPECT_EQ(texto("v0"), "Passageiros transportados: 0");
  EXPECT_EQ(texto("v1"), "Pontualidade: 0 de 2 paradas no horário, 2 puladas");
  EXPECT_EQ(texto("v2"), "Conforto: 100%");
  EXPECT_EQ(texto("v3"), "Colisões: 0");
  // rfind with position 0 is a test for a prefix. The text is matched only as far as the minutes,
  // because the seconds depend on how long the simulated drive took.
  EXPECT_EQ(texto("v4").rfind("Ganhos: -R$ 20,00 em 0:", 0), 0u) << texto("v4");
  EXPECT_GT(rotulo("v4").color.r, rotulo("v4").color.g) << "a loss reads red";
  EXPECT_EQ(texto("v5"), "Novo recorde da linha!") << "the first trip of the line is its record";

  menu().Fechar();
  EXPECT_FALSE(mostrado("PainelResultados"));
  // The first showing took the stored trip, so a fresh load of the same menu finds none.
  carregar(0);
  EXPECT_FALSE(mostrado("PainelResultados")) << "a trip's results are shown once";
  // An error logged along the way fails the test even when each text came out right.
  for (const auto& e : errors) ADD_FAILURE() << e;
}

TEST_F(ResultadosNoMenuTest, TheRecordsListEachLinesBestResultFromTheDataDirectory) {
  // Finishing the line is what records its result. The menu then opens with that trip, so the
  // panel is closed before the records are asked for.
  passar_pela_linha();
  carregar(0);
  menu().Fechar();
  // Another line's record, kept by an earlier run.
  ResultadoDaLinha outra;
  // Amounts are whole centavos and times whole seconds: 4360 must read as 43,60 and 662 as 11:02,
  // which is 11 x 60 + 2.
  outra.ganhos_centavos = 4360;
  outra.passageiros = 9;
  outra.paradas = 4;
  outra.paradas_no_horario = 2;
  outra.duracao_s = 662;
  outra.percurso = "Erechim - Caçador";
  // Writes to the file the menu reads through dados. The short line's entry has to survive this,
  // as the first two rows checked below are still its own.
  ASSERT_TRUE(registrar(dados.file("melhores_resultados.json"), "mapa_0", outra).novo_recorde);

  menu().MostrarRecordes();
  EXPECT_TRUE(mostrado("Recordes"));
  EXPECT_FALSE(mostrado("Viagem"));
  EXPECT_EQ(texto("Titulo"), "Melhores resultados");
  // By line name: the short line, then mapa_0.
  EXPECT_EQ(texto("r0"), "Alfa - Beta");
  // A loss can be a record too, since the line had no earlier result to beat.
  EXPECT_EQ(texto("r1").rfind("-R$ 20,00 · 0 passageiros · 0 de 2 no horário · 0:", 0), 0u) << texto("r1");
  EXPECT_EQ(texto("r2"), "Erechim - Caçador");
  EXPECT_EQ(texto("r3"), "R$ 43,60 · 9 passageiros · 2 de 4 no horário · 11:02");
  EXPECT_GT(rotulo("r3").color.g, rotulo("r3").color.r) << "earnings read green";
  EXPECT_EQ(texto("Subtitulo"), "") << "both fit";

  // More lines than rows: the first ones, and how many there are.
  outra.percurso = "";
  // mapa_4 sorts after linha_curta and mapa_0, so it is the one left without a row: four labels at
  // two per line show 2 of the 3.
  ASSERT_TRUE(registrar(dados.file("melhores_resultados.json"), "mapa_4", outra).novo_recorde);
  menu().MostrarRecordes();
  EXPECT_EQ(texto("Subtitulo"), "2 de 3 linhas");
  EXPECT_EQ(texto("r2"), "Erechim - Caçador");
  for (const auto& e : errors) ADD_FAILURE() << e;
}

TEST_F(ResultadosNoMenuTest, ADamagedRecordsFileIsNamedOnceShowsNothingAndIsLeftAlone) {
  carregar(0);
  // An ofstream makes no directories, so the data directory must exist before the damaged file is
  // written into it below.
  ASSERT_FALSE(dados.create());
  menu().MostrarRecordes();
  EXPECT_EQ(texto("Subtitulo"), "Nenhuma linha terminada ainda") << "no file: no record yet";
  EXPECT_TRUE(errors.empty());

  const auto arquivo = dados.file("melhores_resultados.json");
  // Cut off after a number, with three objects still open, so it cannot be parsed as JSON.
  const std::string estragado = R"({"versao": 1, "linhas": {"mapa_0": {"ganhos_centavos": 20)";
  { std::ofstream(arquivo, std::ios::binary) << estragado; }
  menu().MostrarRecordes();
  // The extra frames would bring out an error that is logged again on each frame.
  frames(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("melhores_resultados.json"), std::string::npos) << errors[0];
  EXPECT_TRUE(mostrado("PainelResultados"));
  // Unlike a missing file, a damaged one must not claim that no line was finished yet, so the
  // subtitle stays empty.
  EXPECT_EQ(texto("Subtitulo"), "");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(texto("r" + std::to_string(i)), "") << i;
  // Reading must neither rewrite nor remove the file: its bytes are the same as before.
  EXPECT_EQ(bytes_of(arquivo), estragado);
}

// The game's own assets, with a data directory of its own.
struct JogoComDados {
  // Built from the top down: dados needs the directory of dir, and the engine comes last so that
  // it is destroyed first.
  TempAssets dir;
  motor::DataDirectory dados{dir.root() / "dados"};
  Engine engine{BUSAO_SOURCE_ASSETS};
  JogoComDados() {
    engine.world.log().set_quiet(true);
    engine.world.provide(&dados);
  }
  // Empties the world while the data directory it was given still exists.
  ~JogoComDados() { engine.world.clear(); }
};

// The generated start menu, with the game's assets: the trip's panel reads right and
// sits clear of the banner (320 × 50 units at the top centre, a unit being 1/360 of the
// screen's height) and of the coins' corner, on a 16:9 screen, a 4:3 one and a phone's.
TEST(ResultadosNoMenuGerado, TheStartMenusPanelShowsTheTripClearOfTheAds) {
  JogoComDados jogo;
  Engine& engine = jogo.engine;
  // The trip is made by hand instead of driven, so the texts are known exactly: 3720 centavos read
  // as 37,20 and 136 s as 2:16.
  ViagemTerminada v;
  v.linha = "mapa_0";
  v.resultado.percurso = "Erechim - Caçador";
  v.resultado.ganhos_centavos = 3720;
  v.resultado.passageiros = 8;
  v.resultado.paradas = 4;
  v.resultado.paradas_no_horario = 1;
  v.resultado.duracao_s = 136;
  v.novo_recorde = true;
  // Stored before the load, so that it is already there when the menu starts and looks for a trip.
  UltimaViagem::guardar(v);
  engine.scenes.load_now("start_menu");
  engine.world.run_frame(kFrame);
  engine.world.run_frame(kFrame);

  motor::SceneObject* painel = engine.world.find("PainelResultados");
  ASSERT_TRUE(painel);
  EXPECT_TRUE(painel->active_in_hierarchy());
  // A missing object reads as "?", which fails the comparison without dereferencing null.
  const auto label_of = [&](const char* nome) {
    motor::SceneObject* o = engine.world.find(nome);
    return o ? o->get_component<motor::Label>()->get_text() : std::string("?");
  };
  EXPECT_EQ(label_of("resultados_subtitulo"), "Erechim - Caçador");
  EXPECT_EQ(label_of("resultados_viagem_4"), "Ganhos: R$ 37,20 em 2:16");
  EXPECT_EQ(label_of("resultados_viagem_5"), "Novo recorde da linha!");

  for (const motor::Vec2 tela : {motor::Vec2{1280, 720}, motor::Vec2{2340, 1080}, motor::Vec2{640, 480}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(tela.x)) + "x" + std::to_string(static_cast<int>(tela.y)));
    motor::UiBox caixa, moedas;
    bool achou_caixa = false, achou_moedas = false;
    // The layout is computed for each screen size straight from the world, so one loaded scene
    // serves all three screens.
    for (const auto& canvas : motor::layout_canvases(engine.world, tela))
      for (const auto& e : canvas.elements) {
        if (e.object->name() == "PainelResultados") caixa = e.screen, achou_caixa = true;
        if (e.object->name() == "GanharMoedas") moedas = e.screen, achou_moedas = true;
      }
    // Without this a renamed object would leave its box at its default and the overlap checks
    // would say nothing about the real one.
    ASSERT_TRUE(achou_caixa && achou_moedas);
    // On 1280 x 720 a unit is 2 pixels, so the banner is 640 x 100 and runs from x 320 to 960; on
    // 640 x 480 it is 1.33 pixels and the banner about 427 x 67.
    const float unidade = tela.y / 360;
    const motor::UiBox banner{{tela.x / 2 - 160 * unidade, 0}, {320 * unidade, 50 * unidade}};
    // Two boxes overlap when their ranges overlap on both axes. The comparisons are strict, so
    // boxes that only share an edge do not count: a panel starting at y 100 clears a banner ending
    // at y 100.
    const auto cruzam = [](const motor::UiBox& a, const motor::UiBox& b) {
      return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
    };
    EXPECT_FALSE(cruzam(caixa, banner)) << "the banner covers the panel";
    EXPECT_FALSE(cruzam(caixa, moedas)) << "the panel covers the coins";
    EXPECT_GE(caixa.min.x, 0);
    EXPECT_LE(caixa.max().x, tela.x);
    EXPECT_LE(caixa.max().y, tela.y);
  }
}

// The main panel's title and its column of buttons start below the banner and end on the
// screen, the phone's too (it shows only about 650 units of height).
TEST(ResultadosNoMenuGerado, TheStartMenusTitleAndButtonsClearTheBannerAndFitTheScreen) {
  JogoComDados jogo;
  Engine& engine = jogo.engine;
  engine.scenes.load_now("start_menu");
  engine.world.run_frame(kFrame);

  const std::vector<std::string> nomes = {"titulo", "subtitulo", "Jogar", "ModoLivre", "Carros",
                                          "Recordes", "Configuracoes", "Sair"};
  for (const motor::Vec2 tela : {motor::Vec2{1280, 720}, motor::Vec2{2340, 1080}, motor::Vec2{640, 480}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(tela.x)) + "x" + std::to_string(static_cast<int>(tela.y)));
    std::vector<std::string> vistos;
    // The banner's 50 units in pixels: 100 on the 720 screen, 150 on the 1080 one and about 67 on
    // the 480 one. y grows downwards, so an element clears the banner when its top is at or past
    // this.
    const float banner_embaixo = 50 * tela.y / 360;
    for (const auto& canvas : motor::layout_canvases(engine.world, tela))
      for (const auto& e : canvas.elements) {
        const std::string& nome = e.object->name();
        if (std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) continue;
        vistos.push_back(nome);
        EXPECT_GE(e.screen.min.y, banner_embaixo) << nome << " starts under the banner";
        EXPECT_LE(e.screen.max().y, tela.y) << nome << " ends below the screen";
      }
    // The checks above run only for names that were found, so a missing or renamed button would
    // pass unnoticed without this count.
    EXPECT_EQ(vistos.size(), nomes.size());
  }
}

// The game itself, headless: a line of two stops (the game's line template, the real
// start menu) served by script, its "Voltar ao menu", the trip in the menu's panel,
// then "Recordes" and "Fechar".
TEST(ResultadosNoMenuGerado, AFinishedLineShowsInTheStartMenuOfTheGame) {
  TempAssets dir;
  // The line comes from the game's own template; "set" fills in only its stops, names and
  // distances. The bus carries the door component that the script calls.
  dir.write("linha.json", R"({ "name": "linha_de_teste", "objects": [
    { "id": "gc", "name": "GameController", "components": [ { "type": "GameController", "arrayGo_busStops": [] } ] },
    { "id": "p0", "name": "Parada A", "position": [5, 0, 100] },
    { "id": "p1", "name": "Parada B", "position": [5, 0, 200] },
    { "id": "linha", "template": "linha", "set": { "Linha": { "paradas": [ { "ref": "p0" }, { "ref": "p1" } ],
        "nomes": [ "Erechim", "Caçador" ], "distancias_m": [ 100, 200 ] } } },
    { "id": "bus", "name": "Onibus", "tag": "Player", "components": [
        { "type": "RigidBody", "mass": 1000, "use_gravity": false },
        { "type": "BoxCollider", "size": [2, 2, 4] },
        { "type": "Animator", "parameters": [ { "name": "AbrirPortaM" } ] },
        { "type": "AbrirPortaM", "_animator": { "ref": "bus", "component": "Animator" } } ] } ] })");
  // Only the "call" member, without the outer braces: each use puts its own "at" time in front and
  // closes the object.
  const std::string porta = R"("call": {"object": "Onibus", "component": "AbrirPortaM", "operation": "ABRIRPORTAMOTO"})";
  const auto servico = [](const char* op) {
    return std::string(R"("call": {"object": "GameController", "component": "GameController", "operation": ")") + op + "\"}";
  };
  // The script holds one JSON object per line. The newline is a separate ordinary literal because
  // a raw string would keep the backslash and the n as two characters.
  std::string script = R"({"at": 0.3, "place": {"object": "Onibus", "position": [0, 0, 100]}})" "\n";
  script += "{\"at\": 0.4, " + porta + "}\n";
  // Three passengers board between the two door calls at 0.4 s and 0.7 s, and the same three get
  // off between those at 1.1 s and 1.4 s, which gives the 3 carried that the panel must show.
  for (int i = 0; i < 3; ++i) script += "{\"at\": 0.5, " + servico("IncreasePassengerOnBoard") + "}\n";
  script += "{\"at\": 0.7, " + porta + "}\n";
  // The bus is first put between the stops, 60 m past one and 40 m short of the other, and only
  // then at the second.
  script += R"({"at": 0.9, "place": {"object": "Onibus", "position": [0, 0, 160]}})" "\n";
  script += R"({"at": 1.0, "place": {"object": "Onibus", "position": [0, 0, 200]}})" "\n";
  script += "{\"at\": 1.1, " + porta + "}\n";
  for (int i = 0; i < 3; ++i) script += "{\"at\": 1.2, " + servico("DecreasePassengerOnBoard") + "}\n";
  script += "{\"at\": 1.4, " + porta + "}\n";
  // The clicks are spaced so that each finds its button: the menu has 0.7 s to load before
  // "Recordes", and the run goes on for 0.5 s after the last click so that its effect is traced.
  script += R"({"at": 1.8, "click": "BotaoVoltarAoMenu"})" "\n";
  script += R"({"at": 2.5, "click": "Recordes"})" "\n";
  script += R"({"at": 3.0, "click": "FecharResultados"})" "\n";
  dir.write("linha.script", script);
  const auto trace = dir.root() / "t.jsonl";
  // A data directory of its own makes this the line's first result, so "Novo recorde" does not
  // depend on earlier runs on the same machine.
  const BusaoRun r = run_busao("--headless --seconds 3.5 --dt 0.05 --scene " + (dir.root() / "linha.json").string() +
                               " --data-dir " + (dir.root() / "dados").string() + " --script " +
                               (dir.root() / "linha.script").string() + " --trace " + trace.string());
  ASSERT_EQ(r.status, 0) << r.output;

  std::vector<std::string> lido;  // "object: text" of the panel's labels, from the menu on
  bool no_menu = false, fechado = false;
  for (const auto& l : read_trace(trace)) {
    if (l["type"] == "scene" && l["name"] == "start_menu") no_menu = true;
    // An error that names the script concerns one of its steps, so it is reported directly and not
    // only through a text that never appears.
    if (l["type"] == "log" && l["level"] == "error" && l["text"].get<std::string>().find("linha.script") != std::string::npos)
      ADD_FAILURE() << l["text"];
    if (!no_menu) continue;
    // Each text the labels take is collected, not just the last one: the title and the other
    // labels change when the records replace the trip.
    if (l["type"] == "label" && l["object"].get<std::string>().rfind("resultados_", 0) == 0)
      lido.push_back(l["object"].get<std::string>() + ": " + l["text"].get<std::string>());
    if (l["type"] == "active" && l["object"] == "PainelResultados" && l["active"] == false) fechado = true;
  }
  ASSERT_TRUE(no_menu) << r.output;
  const auto leu = [&](const std::string& linha) { return std::find(lido.begin(), lido.end(), linha) != lido.end(); };
  // Order is not checked, only that each text appeared at some time after the menu came up. The
  // line is over by the click at 1.8 s, hence a duration of 0:01.
  for (const char* esperado :
       {"resultados_subtitulo: Erechim - Caçador", "resultados_viagem_0: Passageiros transportados: 3",
        "resultados_viagem_1: Pontualidade: 2 de 2 paradas no horário", "resultados_viagem_4: Ganhos: R$ 17,20 em 0:01",
        "resultados_viagem_5: Novo recorde da linha!", "resultados_titulo: Melhores resultados",
        "resultados_recorde_0: Erechim - Caçador"})
    EXPECT_TRUE(leu(esperado)) << esperado;
  EXPECT_TRUE(fechado) << "Fechar hides the panel";
}

}  // namespace
}  // namespace busao::testing
