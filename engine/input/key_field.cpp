#include "engine/input/key_field.hpp"

#include <string>

namespace motor {

void read_value(const Json& j, Key& out, const LoadContext& cx) {
  if (!j.is_string()) cx.fail("expected a key name, got " + json_kind(j));
  const auto key = key_from_name(j.get<std::string>());
  if (!key) cx.fail("unknown key name \"" + j.get<std::string>() + "\"");
  out = *key;
}

Json write_value(Key key) { return key_name(key); }

}  // namespace motor
