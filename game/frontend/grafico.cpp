/*
 * Two components turn their button methods into single requests to the renderer, through small
 * helpers that do nothing when there is no renderer. They share no state.
 */
#include "game/frontend/grafico.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"
#include "game/frontend/resolucaoqualidadecontroller.hpp"

namespace busao {

void grafico::resolution(int width, int height) {
  // `True_` is the full-screen flag and stays false, so these requests ask for a window.
  if (auto* r = world().service<motor::Renderer>()) r->request_resolution(width, height, True_);
}

void grafico::quality(int level) {
  if (auto* r = world().service<motor::Renderer>()) r->set_quality_level(level, true);
}

void grafico::Resolution0() { resolution(640, 480); }
void grafico::Resolution01() { resolution(800, 600); }
void grafico::Resolution02() { resolution(1280, 720); }
void grafico::Resolution03() { resolution(1366, 766); }
void grafico::Resolution04() { resolution(1920, 1080); }
void grafico::Graficos01() { quality(0); }
void grafico::Graficos02() { quality(1); }
void grafico::Graficos03() { quality(2); }

void resolucaoqualidadecontroller::resolution(int width, int height) {
  // Unlike grafico, this one asks for full screen each time.
  if (auto* r = world().service<motor::Renderer>()) r->request_resolution(width, height, true);
}

// The numbering runs from the largest size down, the reverse of grafico: Resolution01 is 1920 x
// 1080 here but 800 x 600 there.
void resolucaoqualidadecontroller::Resolution01() { resolution(1920, 1080); }
void resolucaoqualidadecontroller::Resolution02() { resolution(1280, 720); }
void resolucaoqualidadecontroller::Resolution03() { resolution(1024, 768); }
void resolucaoqualidadecontroller::Resolution04() { resolution(720, 480); }

}  // namespace busao
