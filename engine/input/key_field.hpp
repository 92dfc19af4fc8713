#pragma once
// A key code or an input axis as a scene field, written by its name: a key as "C",
// "Space", "7" (keys.hpp) or "None" for no key, an axis as "Horizontal", "Mouse X"
// (axes.hpp). An unknown name fails the load. Declared in the engine's namespace so
// that the field readers find them beside the other kinds of value.
#include "engine/input/axes.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/value_io.hpp"

namespace motor {

/// Reads a key name; a value that is not a string, or names no key, fails the load.
void read_value(const Json& j, Key& out, const LoadContext& cx);
/// Writes the key's name.
Json write_value(Key key);

/// Reads an axis name; a value that is not a string, or names no axis, fails the load.
void read_value(const Json& j, Axis& out, const LoadContext& cx);
/// Writes the axis's name.
Json write_value(Axis axis);

}  // namespace motor
