#pragma once
// Where a point stands along a road's centre line, in metres from the line's first
// point: for distances along the road rather than straight across the fields. The
// points are a PontosDaEstrada's, in its object's own space, so a shift of the world's
// origin moves the road and the bus together and changes nothing here; the ground
// plane is that space's x and z.
//
// Following a moving bus (`seguir`), the search starts on the segment it was on last
// and looks a few segments back and ahead, so each frame is cheap and the answer does
// not jump to another stretch of the road that passes near (a hairpin, a road that
// comes back beside itself). Only when the bus is far from that stretch (put somewhere
// else, or put back on the road) is every segment looked at. Nothing is allocated
// after `definir`.
#include <cstddef>
#include <vector>

#include "engine/math/math.hpp"

namespace busao {

class PosicaoNaEstrada {
 public:
  /// The centre line in driving order; a closed one joins its last point to the first.
  /// Fewer than two distinct points is no road.
  void definir(const std::vector<motor::Vec3>& pontos, bool fechado = false);
  bool tem_estrada() const { return acumulado_.size() >= 2 && comprimento() > 0; }
  /// Metres from the first point to the last (round a closed road, back to the first).
  float comprimento() const { return acumulado_.empty() ? 0 : acumulado_.back(); }
  bool fechada() const { return fechado_; }

  /// Metres along the road to its point nearest `p`, looking at the whole road.
  /// `afastamento`, when given, gets the ground distance from `p` to that point.
  float medir(motor::Vec3 p, float* afastamento = nullptr) const;
  /// The same for a point that moves on from its last place: the bus.
  float seguir(motor::Vec3 p);

  /// Segments looked at behind and ahead of the last one while following.
  static constexpr std::size_t kAtras = 2;
  static constexpr std::size_t kAdiante = 8;
  /// Farther than this from the stretch it follows, the point is looked for everywhere (m).
  static constexpr float kLongeDoTrecho = 25;

 private:
  struct Projecao {
    std::size_t segmento = 0;
    float ao_longo = 0;       // m from the first point
    float afastamento2 = 0;   // squared ground distance from the point
  };
  Projecao procurar(std::size_t primeiro, std::size_t ultimo, motor::Vec3 p) const;
  std::size_t segmentos() const { return acumulado_.size() < 2 ? 0 : acumulado_.size() - 1; }

  std::vector<motor::Vec3> pontos_;  // the closing point repeated at the end of a closed road
  std::vector<float> acumulado_;     // m from the first point to point i
  bool fechado_ = false;
  std::size_t segmento_ = 0;         // where seguir found the point last
  bool seguindo_ = false;
};

}  // namespace busao
