#pragma once
// A key code as a scene field, written by its name ("C", "Space", "1"). Declared in
// the engine's namespace so that the field readers find it beside the other kinds;
// the one definition is the vehicle's (game/vehicle/abrir_fechar.cpp), which reads
// the same names.
#include "engine/input/keys.hpp"
#include "engine/scene/value_io.hpp"

namespace motor {

/// Reads a key name; an unknown name fails the load naming the field.
void read_value(const Json& j, Key& out, const LoadContext& cx);
Json write_value(Key key);

}  // namespace motor
