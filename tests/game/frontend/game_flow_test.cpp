/*
 * Runs the built programs as child processes and judges them by exit status and the files they
 * write. The flow test generates a script of timed clicks for each bus, plays it headless and
 * reads the trace back as one JSON object per line to check scene order, progress and the pause
 * panel. The generator test runs the front-end generator on copies of its inputs and compares the
 * results with the checked-in assets byte for byte. Both work in temporary folders, so the source
 * assets are only read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

/// Runs the game headless with the real assets and a data directory of the test's own.
int run_busao_tool(const std::string& command_line, std::string& output) {
  // Error output is merged into the captured text so that a failed assertion can print it. The
  // line goes through a shell, so an argument containing spaces would need its own quotes.
  const std::string command = command_line + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
  // Reading to the end first lets the child finish writing before its status is collected. A child
  // that did not exit normally, for instance one ended by a signal, is reported as -1.
  const int raw = pclose(pipe);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

int run_busao(const std::string& args, std::string& output) {
  return run_busao_tool(std::string(BUSAO_EXE) + " " + args, output);
}

std::vector<nlohmann::json> read_trace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  // A line that is not valid JSON makes parse throw, which fails the calling test.
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

/// The script of a player who picks bus `bus` with the carousel's right arrow, plays,
/// pauses with Escape and goes back to the menu.
std::string menu_to_map_and_back(int bus) {
  std::string s = "{\"at\": 0.5, \"click\": \"Jogar\"}\n";
  // For bus 2 the arrow clicks come at 1.0 and 1.25, play at 1.5, Escape at 7.5 and the menu at
  // 8.5. The six seconds after play must cover the loading screen, or Escape would arrive before
  // the map.
  double at = 1.0;
  for (int i = 0; i < bus; ++i, at += 0.25) s += "{\"at\": " + std::to_string(at) + ", \"click\": \"SetaDireita\"}\n";
  s += "{\"at\": " + std::to_string(at) + ", \"click\": \"JogarOnibus\"}\n";
  s += "{\"at\": " + std::to_string(at + 6) + ", \"key_tap\": \"Escape\"}\n";
  s += "{\"at\": " + std::to_string(at + 7) + ", \"click\": \"MenuPrincipal\"}\n";
  return s;
}

TEST(GameFlow, FromTheMenuThroughTheLoadingScreenIntoEachBusMapAndBack) {
  for (int bus = 0; bus < 6; ++bus) {
    TempAssets dir;
    dir.write("flow.script", menu_to_map_and_back(bus));
    const auto trace = dir.root() / "t.jsonl";
    std::string output;
    // The last click comes at 8 + 0.25 * bus seconds, so bus 5 clicks at 9.25 in a run of 17 and
    // has time to get back to the menu.
    const int status = run_busao("--headless --seconds " + std::to_string(12 + bus) + " --dt 0.05 --data-dir " +
                                     (dir.root() / "dados").string() + " --script " + (dir.root() / "flow.script").string() +
                                     " --trace " + trace.string(),
                                 output);
    ASSERT_EQ(status, 0) << output;
    std::vector<int> scenes;
    std::vector<int> percents;
    bool paused_panel = false;
    for (const auto& l : read_trace(trace)) {
      if (l["type"] == "scene") scenes.push_back(l["index"].get<int>());
      if (l["type"] == "label" && l["object"] == "progresso") {
        const std::string t = l["text"];
        percents.push_back(std::stoi(t.substr(t.rfind(' ') + 1)));
      }
      if (l["type"] == "active" && l["object"] == "PainelPausa" && l["active"] == true) paused_panel = true;
      // Records a failure without stopping, so every error line of the run is shown.
      if (l["type"] == "log" && l["level"] == "error") ADD_FAILURE() << "bus " << bus << ": " << l["text"];
    }
    // The expected path is menu, loading screen, map at build index bus + 2, and menu again, with
    // no other scene in between.
    EXPECT_EQ(scenes, (std::vector<int>{0, 1, bus + 2, 0})) << "bus " << bus;
    EXPECT_TRUE(paused_panel) << "bus " << bus;
    ASSERT_GE(percents.size(), 2u) << "bus " << bus << ": the bar moved on the loading screen";
    // Equal neighbours are allowed, but the shown figure must never fall.
    for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]);
  }
}

std::string read_text(const std::filesystem::path& file) {
  // Binary mode keeps line endings as they are, so the comparison covers every byte.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameFlow, TheCheckedInFrontEndScenesAreTheGeneratorsOutput) {
  namespace fs = std::filesystem;
  TempAssets dir;
  const fs::path source = BUSAO_SOURCE_ASSETS;
  // mapa_0.json is both an input here and an output below, so running the generator on its own
  // result must leave that file unchanged.
  for (const char* input : {"templates/carro_trafego.json", "scenes/test_track.json", "scenes/mapa_0.json",
                            "scenes/mapa_1.json", "scenes/mapa_2.json", "scenes/mapa_3.json", "scenes/mapa_4.json",
                            "scenes/mapa_5.json"})
    fs::copy_file(source / input, dir.root() / input, fs::copy_options::overwrite_existing);
  for (int i = 0; i < 6; ++i) {
    const std::string t = "templates/bus_" + std::to_string(i) + ".json";
    fs::copy_file(source / t, dir.root() / t, fs::copy_options::overwrite_existing);
  }
  std::string output;
  // The generator gets the temporary folder as its root. Its exit status is asserted first, since
  // comparing files after a failed run would only add noise.
  ASSERT_EQ(run_busao_tool(std::string(BUSAO_MAKE_FRONT_END) + " " + dir.root().string(), output), 0) << output;
  for (const char* out : {"scenes/start_menu.json", "scenes/carregamento.json", "scenes/escolha_do_player.json",
                          "scenes/TORA TESTE.json", "scenes/build.json", "templates/pausa.json", "scenes/mapa_0.json"})
    EXPECT_EQ(read_text(dir.root() / out), read_text(source / out))
        << out << " differs: run `cmake --build build/test --target front_end` after changing the generator or its inputs";
}

}  // namespace
}  // namespace busao::testing
