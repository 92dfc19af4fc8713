// Writes the buses of the start menu's carousel, one per entry of the fleet's table
// (tools/bus_fleet.hpp): their models as glTF 2.0 files under models/bus_N/ and their
// object templates as templates/bus_N.json. Running it again gives the same bytes; a
// test compares them with the checked-in files and loads every file back.
//
//   busao_make_buses [ASSETS_DIR]
//
// The pieces: body_layout (where walls, windows and openings are), bus_models (the
// meshes, through tools/common's mesh builder and glTF writer), bus_template and
// camera_rig (the objects and components, named from their declarations).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "app/engine.hpp"
#include "engine/scene/catalog.hpp"
#include "tools/bus_fleet.hpp"
#include "tools/buses/body_layout.hpp"
#include "tools/buses/bus_models.hpp"
#include "tools/buses/bus_template.hpp"
#include "tools/buses/livery.hpp"

namespace {

/// A bus is drawn on phones: this many triangles at most, every part and wheel counted.
constexpr int kTriangleBudget = 30000;

void write_json(const std::filesystem::path& file, const tools::SceneJson& doc) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << doc.dump(1) << "\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : BUSAO_SOURCE_ASSETS;
  try {
    motor::Catalog catalog;
    busao::register_engine_components(catalog);
    busao::register_game_components(catalog);
    buses::write_lamp_model(root / "models" / "lamp.gltf");
    buses::write_halo_model(root / "models" / "halo.gltf");
    buses::write_shared_textures(root / "textures" / "buses");
    const auto& fleet = busao::fleet::buses();
    for (std::size_t index = 0; index < fleet.size(); ++index) {
      const busao::fleet::Bus& bus = fleet[index];
      const std::string file = busao::fleet::file_name(index);
      buses::check_openings(bus, file);
      const buses::Budget budget =
          buses::write_models(bus, index, root / "models" / file, root / "textures" / "buses");
      write_json(root / "templates" / (file + ".json"), buses::bus_template(catalog, bus, file));
      std::cout << "carousel " << index << ": " << file << " (" << bus.label << ", " << bus.gross_mass_kg << " kg, "
                << bus.length << " m): " << budget.triangles << " triangles, " << budget.draw_calls
                << " draw calls\n";
      if (budget.triangles > kTriangleBudget)
        throw std::runtime_error(file + " has " + std::to_string(budget.triangles) + " triangles, over the " +
                                 std::to_string(kTriangleBudget) + " a phone can draw per bus");
    }
  } catch (const std::exception& e) {
    std::cerr << "busao_make_buses: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
