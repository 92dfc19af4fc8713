#include <iostream>

#include <CLI/CLI.hpp>

#include "app/headless.hpp"
#include "app/window_runner.hpp"
#include "engine/storage/data_directory.hpp"
#include "game/vehicle/bus_spawn_point.hpp"

int main(int argc, char** argv) {
  CLI::App cli{"Busão: drive a bus between Brazilian towns."};
  busao::RunOptions run;
  bool headless = false;
  cli.add_flag("--headless", headless, "Run with no window, no GPU and no sound");
  cli.add_option("--scene", run.scene, "Scene to start in: a name from assets/scenes or a path to a .json file");
  cli.add_option("--seconds", run.seconds, "Headless: seconds of game time to run")->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", run.dt, "Headless: fixed frame time in seconds")->check(CLI::PositiveNumber);
  cli.add_option("--script", run.script, "Headless (or with --screenshot): file of timed inputs (docs/cli.md)");
  cli.add_option("--trace", run.trace, "Headless: write a trace, one JSON object per line");
  cli.add_option("--seed", run.seed, "Seed of the random generator");
  cli.add_option("--bus", busao::BusSpawnPoint::command_line_bus,
                 "Bus to drive, by carousel index 0..5: the one a scene's BusSpawnPoint places")
      ->check(CLI::Range(0, 5));
  std::string data_dir;
  cli.add_option("--data-dir", data_dir,
                 "Directory of the save file and settings (else $BUSAO_DATA_DIR, $XDG_DATA_HOME/busao, "
                 "~/.local/share/busao)");
  busao::WindowRunOptions window;
  cli.add_option("--width", window.width, "Window: width in pixels")->check(CLI::PositiveNumber);
  cli.add_option("--height", window.height, "Window: height in pixels")->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", window.fullscreen, "Window: fill the screen");
  cli.add_option("--quality", window.quality, "Window: graphics quality level (0 low, 1 medium, 2 high)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--screenshot", window.screenshot, "Window: write frame N (--frames) to this PNG file and quit");
  cli.add_option("--frames", window.frames, "Window: with --screenshot, the frame to write")->check(CLI::PositiveNumber);
  CLI11_PARSE(cli, argc, argv);
  window.size_given = cli.count("--width") > 0 || cli.count("--height") > 0;
  if (!data_dir.empty()) motor::set_data_directory(data_dir);

  if (headless) return busao::run_headless(run);
  window.scene = run.scene;
  window.script = run.script;
  window.seed = run.seed;
  return busao::run_windowed(window);
}
