#pragma once
// PNG files written a row at a time: each row is filtered and compressed straight into
// the file, so writing a screenshot holds little more than the picture itself (a
// whole-picture encoder holds the filtered picture and its compressed copy as well).
#include <cstdint>
#include <filesystem>
#include <span>

namespace motor {

/// Writes `rgba` (width x height pixels of four bytes, r g b a, rows from the top) as
/// an 8-bit RGBA PNG. False, and no file left behind, when the sizes do not match the
/// pixels or the file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace motor
