#pragma once
// PNG files written a row at a time: each row is filtered and compressed straight into
// the file, so writing a picture holds little more than the rows at hand (a
// whole-picture encoder holds the filtered picture and its compressed copy as well).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace motor {

/// Hands out `count` rows of four-byte pixels from row `first` on (0 = the top), one
/// after the other; null when they cannot be had. The bytes need last only until the
/// next call.
using PngRows = std::function<const std::uint8_t*(int first, int count)>;

/// Writes a picture `band` rows at a time as `rows` hands them out, so that a picture
/// read from the screen need never be held whole. Otherwise as below.
bool write_png(const std::filesystem::path& file, int width, int height, int band, const PngRows& rows);

/// Writes `rgba` (width x height pixels of four bytes, r g b a, rows from the top) as
/// an 8-bit RGBA PNG. False, and no file left behind, when the sizes do not match the
/// pixels or the file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace motor
