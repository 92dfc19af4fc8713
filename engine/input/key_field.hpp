#pragma once
// A key code as a scene field, written by its name ("C", "Space", "7"; see keys.hpp).
// Declared in the engine's namespace so that the field readers find it beside the
// other kinds of value.
#include "engine/input/keys.hpp"
#include "engine/scene/value_io.hpp"

namespace motor {

/// Reads a key name; a value that is not a string, or names no key, fails the load.
void read_value(const Json& j, Key& out, const LoadContext& cx);
/// Writes the key's name.
Json write_value(Key key);

}  // namespace motor
