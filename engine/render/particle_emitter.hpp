#pragma once
// Particles for exhaust smoke and dust: emitted from the object's position along its
// +z within a cone, moved each frame, drawn as camera-facing squares.
#include <random>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

class Texture;

enum class SimulationSpace { Local, World };
BOOST_DESCRIBE_ENUM(SimulationSpace, Local, World)

struct Particle {
  Vec3 position{0, 0, 0};  ///< in the emitter's space (world or its object's local)
  Vec3 velocity{0, 0, 0};  ///< metres per second, same space
  float age = 0;           ///< seconds
  float lifetime = 1;      ///< seconds
  float size = 0.5f;       ///< metres across
  Color color{1, 1, 1, 1};
};
BOOST_DESCRIBE_STRUCT(Particle, (), (position, velocity, age, lifetime, size, color))

class ParticleEmitter : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kOnEnabled | motor::kOnDisabled | motor::kEachFrame;
  SimulationSpace simulation_space = SimulationSpace::World;
  int max_particles = 200;
  float emission_rate = 20;   ///< particles per second
  float particle_lifetime = 2;  ///< seconds each particle lives
  float start_speed = 1;      ///< metres per second
  float start_size = 0.4f;    ///< metres
  float end_size = 1.2f;      ///< metres, reached at the end of a particle's life
  float spread = 15;          ///< cone half-angle, degrees
  Vec3 gravity{0, 0.3f, 0};   ///< metres per second squared (smoke rises)
  Color start_color{0.5f, 0.5f, 0.5f, 0.6f};
  Color end_color{0.6f, 0.6f, 0.6f, 0};
  Asset<Texture> texture;     ///< optional; a soft round spot when none
  bool play_on_start = true;

  void play();
  void pause();
  /// Stops emitting and clears the live particles.
  void stop();
  bool is_playing() const { return playing_; }

  /// The live particles, oldest first; may be changed in place.
  std::vector<Particle>& particles() { return particles_; }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Replaces the live particles (at most max_particles are kept).
  void set_particles(std::vector<Particle> particles);
  int particle_count() const { return static_cast<int>(particles_.size()); }

  /// Moves and emits over `seconds` (each_frame does this with the frame time).
  void simulate(float seconds);
  /// The world position of a particle.
  Vec3 world_position(const Particle& p) const;

  void on_creation();
  void on_enabled();
  void on_disabled();
  void each_frame();

  BOOST_DESCRIBE_CLASS(ParticleEmitter, (), (play, pause, stop, simulation_space, max_particles, emission_rate, particle_lifetime, start_speed, start_size, end_size,
                        spread, gravity, start_color, end_color, texture, play_on_start), (), ())

 private:
  std::vector<Particle> particles_;
  float emit_debt_ = 0;
  std::minstd_rand random_{20240611u};
  bool playing_ = false;
};

}  // namespace motor
