#include "game/route/posicao_na_estrada.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace busao {

void PosicaoNaEstrada::definir(const std::vector<motor::Vec3>& pontos, bool fechado) {
  pontos_.clear();
  acumulado_.clear();
  fechado_ = fechado;
  segmento_ = 0;
  seguindo_ = false;
  for (const motor::Vec3& p : pontos) {
    // Repeated points would make segments of no length: the road goes on from the first.
    if (!pontos_.empty() && std::hypot(p.x - pontos_.back().x, p.z - pontos_.back().z) < 1e-3f) continue;
    pontos_.push_back(p);
  }
  if (fechado && pontos_.size() >= 3) pontos_.push_back(pontos_.front());
  if (pontos_.size() < 2) {
    pontos_.clear();
    return;
  }
  acumulado_.reserve(pontos_.size());
  acumulado_.push_back(0);
  for (std::size_t i = 1; i < pontos_.size(); ++i)
    acumulado_.push_back(acumulado_.back() +
                         std::hypot(pontos_[i].x - pontos_[i - 1].x, pontos_[i].z - pontos_[i - 1].z));
}

PosicaoNaEstrada::Projecao PosicaoNaEstrada::procurar(std::size_t primeiro, std::size_t ultimo, motor::Vec3 p) const {
  Projecao melhor;
  melhor.afastamento2 = std::numeric_limits<float>::infinity();
  for (std::size_t i = primeiro; i <= ultimo && i < segmentos(); ++i) {
    const motor::Vec3 a = pontos_[i], b = pontos_[i + 1];
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float comprimento2 = abx * abx + abz * abz;
    const float t = std::clamp(((p.x - a.x) * abx + (p.z - a.z) * abz) / comprimento2, 0.0f, 1.0f);
    const float dx = a.x + abx * t - p.x, dz = a.z + abz * t - p.z;
    const float d2 = dx * dx + dz * dz;
    if (d2 < melhor.afastamento2) {
      melhor.segmento = i;
      melhor.ao_longo = acumulado_[i] + t * (acumulado_[i + 1] - acumulado_[i]);
      melhor.afastamento2 = d2;
    }
  }
  return melhor;
}

float PosicaoNaEstrada::medir(motor::Vec3 p, float* afastamento) const {
  if (!tem_estrada()) {
    if (afastamento) *afastamento = std::numeric_limits<float>::infinity();
    return 0;
  }
  const Projecao r = procurar(0, segmentos() - 1, p);
  if (afastamento) *afastamento = std::sqrt(r.afastamento2);
  return r.ao_longo;
}

float PosicaoNaEstrada::seguir(motor::Vec3 p) {
  if (!tem_estrada()) return 0;
  Projecao r;
  bool achou = false;
  if (seguindo_) {
    const std::size_t n = segmentos();
    if (fechado_) {
      // Round the loop: the stretch may run across the closing point.
      r.afastamento2 = std::numeric_limits<float>::infinity();
      for (std::size_t k = 0; k <= kAtras + kAdiante && k < n; ++k) {
        const std::size_t i = (segmento_ + n - kAtras + k) % n;
        const Projecao q = procurar(i, i, p);
        if (q.afastamento2 < r.afastamento2) r = q;
      }
    } else {
      r = procurar(segmento_ > kAtras ? segmento_ - kAtras : 0, segmento_ + kAdiante, p);
    }
    achou = r.afastamento2 <= kLongeDoTrecho * kLongeDoTrecho;
  }
  if (!achou) r = procurar(0, segmentos() - 1, p);
  segmento_ = r.segmento;
  seguindo_ = true;
  return r.ao_longo;
}

}  // namespace busao
