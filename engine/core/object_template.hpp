#pragma once
// Object templates: a scene object tree kept outside the scenes, copied on demand.
#include <memory>
#include <string>

#include "engine/math/math.hpp"

namespace motor {

class World;
class SceneObject;

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& name() const = 0;
  /// Builds a fresh copy at a world pose, as a root of the active scene, and runs its
  /// creation. Copies share nothing with the template or with each other.
  virtual SceneObject& instantiate(World& world, Vec3 position, Quat rotation) const = 0;
};

/// A template as a component field: `{ "template": name }` in a scene file.
using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace motor
