// Writes the game's maps from their descriptions (assets/maps/<region>.json): for
// each region its terrain, roads, towns, scenery, textures and sounds, the road's
// centre line, and its map scenes (scenes/mapa_N.json). Running it again gives the
// same bytes; a test regenerates and compares.
//
//   busao_make_maps [--in ASSETS] [--out DIR] [--map FILE]... [--sem-mundo]
//
// --in is where the descriptions are read from (ASSETS/maps/*.json), --out where the
// files go (both default to the source tree's assets/). --map reads only the files
// named. --sem-mundo leaves the world's components out of the scenes.
//
// A fault in a description stops the run with one line naming the file and the field,
// before anything is written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"
#include "tools/mapgen/scene.hpp"
#include "tools/mapgen/textures.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  fs::path in = BUSAO_SOURCE_ASSETS, out = BUSAO_SOURCE_ASSETS;
  std::vector<fs::path> maps;
  mapgen::SceneOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "busao_make_maps: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--in")
      in = value();
    else if (a == "--out")
      out = value();
    else if (a == "--map")
      maps.emplace_back(value());
    else if (a == "--sem-mundo")
      options.world_components = false;
    else {
      std::cerr << "busao_make_maps: unknown option " << a << "\n";
      return 2;
    }
  }
  if (maps.empty()) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(in / "maps", ec))
      if (e.is_regular_file() && e.path().extension() == ".json") maps.push_back(e.path());
    if (ec) {
      std::cerr << "busao_make_maps: cannot read " << (in / "maps").string() << ": " << ec.message() << "\n";
      return 1;
    }
    std::sort(maps.begin(), maps.end());
  }
  if (maps.empty()) {
    std::cerr << "busao_make_maps: no map descriptions in " << (in / "maps").string() << "\n";
    return 1;
  }
  mapgen::OutputFiles files;
  try {
    std::vector<mapgen::Description> descriptions;
    for (const auto& m : maps) descriptions.push_back(mapgen::read_description(m));
    mapgen::build_textures(files);
    mapgen::build_shared_models(files);
    for (const auto& d : descriptions) {
      const mapgen::RegionLayout region = mapgen::build_region(d, files);
      mapgen::write_map_scenes(d, region, files, options);
      std::cout << d.region << ": " << region.length() << " m of road, " << region.towns.size() << " towns, "
                << region.terrain.size() << " terrain chunks, " << region.scenery.size() << " scenery chunks\n";
    }
  } catch (const mapgen::DescriptionError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::size_t bytes = 0;
  for (const auto& [path, data] : files) {
    const fs::path file = out / path;
    fs::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary | std::ios::trunc);
    o << data;
    if (!o) {
      std::cerr << "busao_make_maps: cannot write " << file.string() << "\n";
      return 1;
    }
    bytes += data.size();
  }
  std::cout << files.size() << " files, " << bytes / 1024 << " KiB\n";
  return 0;
}
