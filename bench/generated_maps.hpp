#pragma once
// The map scenes of one region as the generator writes them for this build (so a
// benchmark measures today's generator, not the checked-in files), under `out`/scenes.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/engine.hpp"
#include "tools/mapgen/description.hpp"
#include "tools/mapgen/region.hpp"
#include "tools/mapgen/scene.hpp"

namespace bench {

inline void write_generated_map_scenes(const std::string& region_name, const std::filesystem::path& out) {
  namespace fs = std::filesystem;
  busao::Engine probe;
  mapgen::SceneOptions options;
  options.world_components = probe.catalog.find("DiaENoite") != nullptr;
  const auto d = mapgen::read_description(fs::path(BUSAO_SOURCE_ASSETS) / "maps" / (region_name + ".json"));
  mapgen::OutputFiles files;
  const auto region = mapgen::build_region(d, files);
  mapgen::write_map_scenes(d, region, files, options);
  for (const auto& [path, data] : files)
    if (path.rfind("scenes/", 0) == 0) {
      fs::create_directories((out / path).parent_path());
      std::ofstream(out / path, std::ios::binary) << data;
    }
}

}  // namespace bench
