#pragma once
// A key code as a scene field, written by its name ("C", "Space", "1"). Declared in
// the engine's namespace so that the field readers find it beside the other kinds.
#include <string>

#include "engine/input/keys.hpp"
#include "engine/scene/value_io.hpp"

namespace motor {

/// Reads a key name; an unknown name fails the load naming the field.
inline void read_value(const Json& j, Key& out, const LoadContext& cx) {
  if (!j.is_string()) cx.fail("expected a key name, got " + json_kind(j));
  const auto key = key_from_name(j.get<std::string>());
  if (!key) cx.fail("unknown key name \"" + j.get<std::string>() + "\"");
  out = *key;
}

inline Json write_value(Key v) { return key_name(v); }

}  // namespace motor
