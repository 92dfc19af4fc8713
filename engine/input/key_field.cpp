#include "engine/input/key_field.hpp"

#include <string>

namespace motor {

void read_value(const Json& j, Key& out, const LoadContext& cx) {
  if (!j.is_string()) cx.fail("expected a key name, got " + json_kind(j));
  if (j.get<std::string>() == "None") {
    out = Key::None;
    return;
  }
  const auto key = key_from_name(j.get<std::string>());
  if (!key) cx.fail("unknown key name \"" + j.get<std::string>() + "\"");
  out = *key;
}

Json write_value(Key key) { return key_name(key); }

void read_value(const Json& j, Axis& out, const LoadContext& cx) {
  if (!j.is_string()) cx.fail("expected an axis name, got " + json_kind(j));
  const auto axis = axis_from_name(j.get<std::string>());
  if (!axis) cx.fail("unknown axis name \"" + j.get<std::string>() + "\" (the axes: " + axis_names() + ")");
  out = *axis;
}

Json write_value(Axis axis) { return std::string(axis_name(axis)); }

}  // namespace motor
