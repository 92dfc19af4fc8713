#pragma once
// The scene events that ask for ads, for the menus: `aoAbrir` runs before the first
// frame each time the scene holding it loads (the start menu's banner), `aoVoltar`
// only when this scene has been loaded before in this run, i.e. when the player comes
// back to it (the interstitial on returning from a map). The ad components themselves
// never ask for an ad on their own; this is where the scene decides.
#include <set>
#include <string>

#include <boost/describe.hpp>

#include "engine/core/binding.hpp"
#include "engine/core/component.hpp"

namespace busao {

class AnunciosDaCena : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  motor::Bindings aoAbrir;   ///< every load of the scene
  motor::Bindings aoVoltar;  ///< the second load of the scene and every later one

  void before_first_frame();
  /// Starts the count of loads over, as at program start (tests run many games in one process).
  static void forget_loaded_scenes() { seen_.clear(); }

  BOOST_DESCRIBE_CLASS(AnunciosDaCena, (), (aoAbrir, aoVoltar), (), ())

 private:
  /// Scenes whose AnunciosDaCena has run in this run, by name: process-wide, like the
  /// other values that live from program start to end.
  static inline std::set<std::string> seen_;
};

}  // namespace busao
