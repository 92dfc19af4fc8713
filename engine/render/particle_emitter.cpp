#include "engine/render/particle_emitter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"

namespace motor {

void ParticleEmitter::play() { playing_ = true; }
void ParticleEmitter::pause() { playing_ = false; }
void ParticleEmitter::stop() {
  playing_ = false;
  particles_.clear();
  emit_debt_ = 0;
}

void ParticleEmitter::set_particles(std::vector<Particle> particles) {
  if (static_cast<int>(particles.size()) > std::max(max_particles, 0))
    particles.resize(static_cast<std::size_t>(std::max(max_particles, 0)));
  particles_ = std::move(particles);
}

Vec3 ParticleEmitter::world_position(const Particle& p) const {
  return simulation_space == SimulationSpace::World ? p.position : node().transform_point(p.position);
}

void ParticleEmitter::simulate(float seconds) {
  if (!playing_ || seconds <= 0) return;
  // Age and move; the dead go, oldest first stays first.
  const Vec3 g = simulation_space == SimulationSpace::World ? gravity : glm::inverse(node().rotation()) * gravity;
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity += g * seconds;
    p.position += p.velocity * seconds;
    const float t = std::clamp(p.age / std::max(p.lifetime, 1e-4f), 0.0f, 1.0f);
    p.size = start_size + (end_size - start_size) * t;
    p.color = {start_color.r + (end_color.r - start_color.r) * t, start_color.g + (end_color.g - start_color.g) * t,
               start_color.b + (end_color.b - start_color.b) * t, start_color.a + (end_color.a - start_color.a) * t};
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  emit_debt_ += std::max(emission_rate, 0.0f) * seconds;
  // Its own generator: smoke must not shift the game's random draws (replays).
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
  while (emit_debt_ >= 1) {
    emit_debt_ -= 1;
    if (static_cast<int>(particles_.size()) >= max_particles) continue;
    // A direction within the cone about +z.
    const float a = unit(random_) * 2.0f * std::numbers::pi_v<float>;
    const float tilt = std::acos(1 - unit(random_) * (1 - std::cos(cone)));
    const Vec3 local_dir{std::sin(tilt) * std::cos(a), std::sin(tilt) * std::sin(a), std::cos(tilt)};
    Particle p;
    p.lifetime = particle_lifetime;
    p.size = start_size;
    p.color = start_color;
    if (simulation_space == SimulationSpace::World) {
      p.position = node().position();
      p.velocity = node().rotation() * local_dir * start_speed;
    } else {
      p.velocity = local_dir * start_speed;
    }
    particles_.push_back(p);
  }
}

void ParticleEmitter::on_creation() {
  if (play_on_start) playing_ = true;
}
void ParticleEmitter::on_enabled() {
  if (Renderer* r = world().service<Renderer>()) r->add(this);
}
void ParticleEmitter::on_disabled() {
  if (Renderer* r = world().service<Renderer>()) r->remove(this);
}
void ParticleEmitter::each_frame() { simulate(static_cast<float>(world().time().frame_time)); }

}  // namespace motor
