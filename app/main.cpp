#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/headless.hpp"
#include "app/window_runner.hpp"
#include "engine/storage/data_directory.hpp"
#include "game/vehicle/bus_spawn_point.hpp"
#include "tools/bus_fleet.hpp"

namespace {

/// What the options ask that the run cannot do: one message, or empty when they fit.
std::string conflict(const CLI::App& cli, const busao::RunOptions& run, bool headless) {
  const auto given = [&](const char* name) { return cli.count(name) > 0; };
  if (headless)
    for (const char* name : {"--width", "--height", "--fullscreen", "--quality", "--screenshot", "--frames", "--at", "--gles",
                             "--density", "--touch-only"})
      if (given(name)) return std::string(name) + " is for the window; it does nothing with --headless";
  if (given("--frames") && given("--at")) return "--frames and --at both say which frame --screenshot writes; give one";
  if ((given("--frames") || given("--at")) && run.screenshot.empty())
    return std::string(given("--frames") ? "--frames" : "--at") +
           " says which frame --screenshot writes; give --screenshot FILE too";
  if (!run.screenshot.empty() && !given("--frames") && !given("--at"))
    return "--screenshot needs --frames N or --at SECONDS: which frame to write";
  if (run.at && run.seconds && *run.at > *run.seconds)
    return "--at " + std::to_string(*run.at) + " is after the run ends (--seconds " + std::to_string(*run.seconds) + ")";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Busão: drive a bus between Brazilian towns. Every option: docs/cli.md."};
  busao::RunOptions run;
  bool headless = false;
  cli.add_flag("--headless", headless, "Run with no window, no GPU and no sound");
  cli.add_option("--scene", run.scene, "Scene to start in: a name from assets/scenes or a path to a .json file");
  cli.add_option("--seconds", run.seconds, "Seconds of game time to run (headless: default 10; window: until closed)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--dt", run.dt, "Fixed frame time in seconds (headless: default 1/60; window: measured)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--script", run.script, "File of timed inputs (docs/cli.md)");
  cli.add_option("--trace", run.trace, "Write a trace, one JSON object per line");
  cli.add_option("--seed", run.seed, "Seed of the random generator");
  const int fleet_size = static_cast<int>(busao::fleet::buses().size());
  cli.add_option("--bus", busao::BusSpawnPoint::command_line_bus,
                 "Bus to drive, by carousel index from 0: the one a scene's BusSpawnPoint places")
      ->check(CLI::Range(0, fleet_size - 1));
  std::string data_dir;
  cli.add_option("--data-dir", data_dir,
                 "Directory of the save file and settings (else $BUSAO_DATA_DIR, $XDG_DATA_HOME/busao, "
                 "~/.local/share/busao)");
  cli.add_option("--width", run.width, "Window: width in pixels")->check(CLI::PositiveNumber);
  cli.add_option("--height", run.height, "Window: height in pixels")->check(CLI::PositiveNumber);
  cli.add_flag("--fullscreen", run.fullscreen, "Window: fill the screen");
  cli.add_option("--quality", run.quality, "Window: graphics quality level (0 low, 1 medium, 2 high)")
      ->check(CLI::Range(0, 2));
  cli.add_option("--screenshot", run.screenshot, "Window: write one frame (--frames or --at) to this PNG file and quit");
  cli.add_option("--frames", run.frames, "Window: with --screenshot, the frame to write (1 is the first)")
      ->check(CLI::PositiveNumber);
  cli.add_option("--at", run.at, "Window: with --screenshot, the first frame at or after these seconds of game time")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--gles", run.gles, "Window: render on an OpenGL ES 3.0 context, as a phone does");
  cli.add_option("--density", run.density, "Window: pixels per point of the screen (a phone's 2.75; default 1)")
      ->check(CLI::PositiveNumber);
  cli.add_flag("--touch-only", run.touch_only, "Window: ignore the mouse, as on a phone: fingers, keys and pads only");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help is a success; any other option that cannot be read is a usage error.
    const int status = cli.exit(e);
    return status == 0 ? 0 : 2;
  }
  if (!data_dir.empty()) motor::set_data_directory(data_dir);
  run.size_given = cli.count("--width") > 0 || cli.count("--height") > 0;
  if (const std::string why = conflict(cli, run, headless); !why.empty()) {
    std::cerr << "busao: " << why << "\n";
    return 2;
  }
  return headless ? busao::run_headless(run) : busao::run_windowed(run);
}
