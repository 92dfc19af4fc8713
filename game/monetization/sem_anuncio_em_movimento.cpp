#include "game/monetization/sem_anuncio_em_movimento.hpp"

#include "engine/ads/ad_service.hpp"
#include "engine/core/world.hpp"

namespace busao {

void SemAnuncioEmMovimento::each_frame() {
  motor::SceneObject* bus = world().find_with_tag(tagDoOnibus);
  const motor::Time& time = world().time();
  if (!bus) {
    seen_ = false;
    hold(false);
    return;
  }
  const motor::Vec3 p = bus->node().position();
  if (!seen_) {
    last_position_ = p;
    moved_at_ = time.game_time;
    seen_ = true;
    return;
  }
  // The bus moves in physics steps, and a frame may come with none: its speed is the
  // way it went since it last moved, and standing still counts as stopped only once
  // a whole step's time has gone by without a move.
  const double since = time.game_time - moved_at_;
  if (p != last_position_) {
    if (since > 0) hold(glm::length(p - last_position_) / since > velocidadeMaxima);
    last_position_ = p;
    moved_at_ = time.game_time;
  } else if (since > time.fixed_step + motor::kTimeSlack) {
    hold(false);
  }
}

void SemAnuncioEmMovimento::on_disabled() {
  seen_ = false;
  hold(false);
}

void SemAnuncioEmMovimento::hold(bool on) {
  holding_ = on;
  if (auto* gate = world().service<motor::FullScreenAdGate>()) gate->hold_full_screen_ads(this, on);
}

}  // namespace busao
