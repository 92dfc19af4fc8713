#pragma once
// The game's own rule for ads in a map: no full-screen ad opens while the bus moves.
// Put one in each map scene. While the object tagged `tagDoOnibus` goes faster than
// `velocidadeMaxima`, full-screen ads are held by the ad service (engine/ads'
// FullScreenAdGate): an interstitial or video that is due waits and opens when the bus
// has stopped. Banners are not affected. The hold ends with the component.
#include <string>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/math/math.hpp"

namespace busao {

class SemAnuncioEmMovimento : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame | motor::kOnDisabled;

  float velocidadeMaxima = 0.5f;        ///< m/s; faster than this counts as moving
  std::string tagDoOnibus = "Player";   ///< tag of the bus

  bool segurando() const { return holding_; }

  void each_frame();
  void on_disabled();

  BOOST_DESCRIBE_CLASS(SemAnuncioEmMovimento, (), (velocidadeMaxima, tagDoOnibus), (), ())

 private:
  void hold(bool on);

  bool holding_ = false;
  bool seen_ = false;
  motor::Vec3 last_position_{0, 0, 0};
  double moved_at_ = 0;  // game time at which last_position_ was taken
};

}  // namespace busao
