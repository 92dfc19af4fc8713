#include "game/monetization/sem_anuncio_em_movimento.hpp"

#include "engine/ads/ad_service.hpp"
#include "engine/core/world.hpp"

namespace busao {

void SemAnuncioEmMovimento::each_frame() {
  motor::SceneObject* bus = world().find_with_tag(tagDoOnibus);
  const double dt = world().time().frame_time;
  if (!bus) {
    seen_ = false;
    hold(false);
    return;
  }
  const motor::Vec3 p = bus->node().position();
  if (seen_ && dt > 0) hold(glm::length(p - last_position_) / dt > velocidadeMaxima);
  last_position_ = p;
  seen_ = true;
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
