#pragma once
// Each bus's paint scheme as a texture the body's decals are drawn with: its sides,
// its front below the windscreen and its back below the rear window, in one atlas
// (textures/buses/bus_N.png). Made here, from the fleet's colours and a scheme per
// kind of bus; the letters are rasterised from DejaVu Sans Bold. The same bus gives
// the same bytes.
#include <filesystem>
#include <string>

#include <glm/glm.hpp>

#include "tools/bus_fleet.hpp"

namespace buses {

/// Where each panel lies in the atlas, as texture coordinates (v = 0 on the top row).
struct LiveryAtlas {
  static constexpr int kWidth = 1024, kHeight = 768;
  /// The left side (as one sees it, the front on the left), the right side (the
  /// front on the right), the front and the back.
  static glm::vec4 left() { return {0, 0, 1, 1.0f / 3}; }
  static glm::vec4 right() { return {0, 1.0f / 3, 1, 2.0f / 3}; }
  static glm::vec4 front() { return {0, 2.0f / 3, 0.5f, 1}; }
  static glm::vec4 back() { return {0.5f, 2.0f / 3, 1, 1}; }
};

/// The sizes of the painted panels, metres: the sides' length and height, the front's
/// and back's width and height. The scheme is drawn to them so stripes keep their width.
struct PanelSizes {
  float length, side_height, width, front_height, back_height;
};

/// The textures every bus shares, in textures/buses/: the tyres' tread (top half: one
/// tread block, across the tyre downwards) and sidewall (bottom half: from the rim at
/// its top to the tread at its bottom), and the seats' moquette.
inline constexpr const char* kTyreTexture = "pneu.png";
inline constexpr const char* kSeatTexture = "assento.png";
void write_shared_textures(const std::filesystem::path& dir);

/// Writes the bus's livery to `file` (a PNG); throws std::runtime_error when the
/// font cannot be read or the file cannot be written.
void write_livery(const busao::fleet::Bus& bus, std::size_t index, const PanelSizes& sizes,
                  const std::filesystem::path& file);

}  // namespace buses
