#pragma once
// Finding an object by its id in a scene file read as JSON, through its children,
// for tests that read the checked-in map scenes.
#include <string>

#include <nlohmann/json.hpp>

namespace busao::testing {

inline const nlohmann::json* find_object(const nlohmann::json& objects, const std::string& id) {
  for (const nlohmann::json& o : objects) {
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
      if (const nlohmann::json* found = find_object(o["children"], id)) return found;
  }
  return nullptr;
}

}  // namespace busao::testing
