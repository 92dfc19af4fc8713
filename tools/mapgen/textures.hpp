#pragma once
// The generator's pictures and sounds, made from formulas and seeded noise: no
// downloaded art. PNG pictures under textures/maps/, WAV loops under sounds/maps/.
#include <string>

#include "tools/mapgen/region.hpp"

namespace mapgen {

/// The shared textures, their materials and the ambient sounds.
void build_textures(OutputFiles& files);

/// A road sign "BEM-VINDO A <name>" as PNG bytes (white letters on highway green).
std::string sign_png(const std::string& town_name);

/// The material of a town's sign, written beside its picture; returns its path.
std::string sign_material(OutputFiles& files, const std::string& town_id, const std::string& town_name);

}  // namespace mapgen
