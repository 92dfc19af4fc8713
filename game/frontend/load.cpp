#include "game/frontend/load.hpp"

#include <algorithm>
#include <charconv>

#include "engine/core/world.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/choice/static.hpp"

namespace busao {

namespace {
constexpr int kStartMenu = 0;
constexpr int kFirstMap = 2;
}  // namespace

int LOAD::target_carregamento(int bus) { return bus >= 0 && bus <= 5 ? bus + kFirstMap : kStartMenu; }

int LOAD::target_tempo_fixo(int bus) {
  int target = kStartMenu;
  if (bus >= 0 && bus <= 4) target = bus + kFirstMap;
  return target;
}

// In float, as the fraction is: 0.9f * 100 is 90, not the 89.99 that a double would give.
int LOAD::percent_of(float fraction) { return static_cast<int>(fraction * 100.0f); }

void LOAD::before_first_frame() {
  if (TipoDeCarregamento == TipoCarreg::TempoFixo)
    start_routine(TempoFixo());
  else if (TipoDeCarregamento == TipoCarreg::Carregamento)
    start_routine(CenaDeCarregamento());
  if (TextoProgresso) textoOriginal = TextoProgresso->get_text();
  if (barraDeCarregamento) barraDeCarregamento->filled = true;  // horizontal, from the left edge
}

motor::Routine LOAD::CenaDeCarregamento() {
  const int target = target_carregamento(Static::bus);
  auto* scenes = world().service<motor::SceneManager>();
  if (!scenes) co_return;
  carregamento_ = scenes->load_in_background(target);
  for (;;) {
    if (carregamento_->done) co_return;
    if (!carregamento_->error.empty()) {
      // A map that cannot be read must not leave the player on this screen for good:
      // the engine has logged why, and the start menu comes back.
      if (target != kStartMenu) scenes->load(kStartMenu);
      co_return;
    }
    progresso = percent_of(carregamento_->progress);
    co_await motor::next_frame();
  }
}

motor::Routine LOAD::TempoFixo() {
  const int target = target_tempo_fixo(Static::bus);
  co_await motor::wait_seconds(TempoFixoSeg);
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(target);
}

void LOAD::each_frame() {
  if (TipoDeCarregamento == TipoCarreg::TempoFixo) {
    // With the waits' slack, so 150 frames of 1/60 s read as the 2.5 s they are.
    const double seconds = world().time().since_scene_loaded() + motor::kTimeSlack;
    // No wait at all (0 or less) is a full bar, not a division by zero.
    const double share = TempoFixoSeg > 0 ? seconds / static_cast<double>(TempoFixoSeg) : 1.0;
    progresso = static_cast<int>(std::clamp(share, 0.0, 1.0) * 100.0);
  }
  if (TextoProgresso) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, progresso).ptr;
    texto_.assign(textoOriginal).append(" ").append(digits, end).append("%");
    TextoProgresso->set_text(texto_);
  }
  if (barraDeCarregamento) barraDeCarregamento->fill_amount = static_cast<float>(progresso) / 100.0f;
}

}  // namespace busao
