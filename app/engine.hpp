#pragma once
// Everything a run of the game needs: the engine's services (app/engine_services.hpp)
// with the game's components in the catalog too.
#include <filesystem>

#include "app/engine_services.hpp"

namespace busao {

/// Every component type of the game and of the engine, as the asset generators name them.
void register_components(motor::Catalog& catalog);

/// The catalog holds every component type that scene files may name.
struct Engine : EngineServices {
  explicit Engine(std::filesystem::path asset_root = motor::default_asset_root());
};

}  // namespace busao
