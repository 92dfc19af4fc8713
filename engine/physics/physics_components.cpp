#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/physics/wheel.hpp"
#include "engine/scene/catalog.hpp"

namespace motor {

void register_physics_components(Catalog& catalog) {
  catalog.add<BoxCollider>();
  catalog.add<SphereCollider>();
  catalog.add<CapsuleCollider>();
  catalog.add<MeshCollider>();
  catalog.add<RigidBody>();
  catalog.add<Wheel>();
  catalog.add_scene_settings<PhysicsSettings>([](World& world, const PhysicsSettings& s) {
    if (auto* physics = world.service<PhysicsWorld>()) physics->set_gravity(s.gravity);
  });
}

}  // namespace motor
