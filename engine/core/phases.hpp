#pragma once
// The frame, in one table. World::run_frame follows it step by step.
//
//  1. Input          poll the input backend; keys that went down; axes.
//  2. Scene loads    a load asked for during the previous frame takes effect now;
//                    survivors are kept.
//  3. before_first_frame   for every live component that has not had it yet.
//  4. Physics        as many fixed steps as game time asks (at most kMaxPhysicsSteps).
//                    Each step: each_physics_step, the physics world step, then
//                    body_entered / body_left on the components of both objects.
//  5. each_frame
//  6. Routines       those waiting for the next frame, and those whose wait in game
//                    seconds is over. A routine never resumes in the frame in which
//                    it suspended.
//  7. after_each_frame
//  8. Render         every enabled camera, lowest depth first; after_camera_renders on
//                    the camera's object right after it draws; then the canvas; then
//                    the immediate-mode GUI pass (gui_pass).
//  9. End of frame   objects removed during the frame are destroyed now; delayed
//                    removals whose time has come are destroyed too.
//
// Creation: a scene file or a template copy first builds every object, then runs
// on_creation for each component in file order, with on_enabled right after each
// component's on_creation when its object is active in the hierarchy. Components of
// an inactive object are created when it is first switched on. Switching an object
// off calls on_disabled on its live components and its active descendants' and
// ends their routines.
//
// A component declares the phases it takes part in (kPhases, see component_type.hpp) and
// defines a public member function of each one's name; the compiler checks that the two
// agree. A component is never called for a phase it does not declare.
#include <cstddef>

namespace motor {

/// The phases that the frame dispatches to lists of live components.
enum class Phase : std::size_t {
  EachPhysicsStep,
  EachFrame,
  AfterEachFrame,
  GuiPass,
  Count
};

inline constexpr std::size_t kListedPhaseCount = static_cast<std::size_t>(Phase::Count);
inline constexpr int kMaxPhysicsSteps = 5;
inline constexpr double kDefaultFixedStep = 0.02;  // seconds of game time

}  // namespace motor
