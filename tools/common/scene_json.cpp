/*
 * Converts engine JSON and scene objects to the key-ordered scene JSON, recursing through
 * containers so that nested floats are shortened too.
 */
#include "tools/common/scene_json.hpp"

#include "tools/common/decimal.hpp"

namespace tools {

SceneJson scene_json(const motor::Json& j) {
  switch (j.type()) {
    case motor::Json::value_t::object: {
      SceneJson out = SceneJson::object();
      for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = scene_json(it.value());
      return out;
    }
    case motor::Json::value_t::array: {
      SceneJson out = SceneJson::array();
      for (const auto& item : j) out.push_back(scene_json(item));
      return out;
    }
    case motor::Json::value_t::number_float: {
      // A float field's value, widened: print it as the float it is. A true double stays.
      const double d = j.get<double>();
      const auto f = static_cast<float>(d);
      // 0.1f arrives as 0.10000000149011612, survives the cast and goes through shortest; the
      // double 0.1 changes in the cast, so d is kept, as is NaN, which never compares equal.
      return static_cast<double>(f) == d ? shortest(f) : d;
    }
    // Strings, integers, booleans and null cross between the two JSON types as text.
    default: return SceneJson::parse(j.dump());
  }
}

SceneJson vec3(glm::vec3 v) { return SceneJson::array({shortest(v.x), shortest(v.y), shortest(v.z)}); }

SceneJson SceneObjectJson::json() const {
  // Keys come out in the order of these tests; a set optional is written even when it holds 0 or
  // false.
  SceneJson o = SceneJson::object();
  if (!id.empty()) o["id"] = id;
  if (!name.empty()) o["name"] = name;
  if (!tag.empty()) o["tag"] = tag;
  if (layer) o["layer"] = *layer;
  if (active) o["active"] = *active;
  if (position) o["position"] = vec3(*position);
  if (rotation) o["rotation"] = vec3(*rotation);
  if (scale) o["scale"] = vec3(*scale);
  if (!components.empty()) o["components"] = components;
  if (!children.empty()) o["children"] = children;
  return o;
}

}  // namespace tools
