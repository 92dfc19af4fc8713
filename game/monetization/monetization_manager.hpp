#pragma once
// Starts the rewarded-video service and shows its "Interstitial" placement on
// request. It keeps its object across scene loads and has no single-instance guard:
// each load of the scene that holds it adds one more kept manager, which starts the
// service again (the service ignores a second start).
#include <boost/describe.hpp>

#include "engine/core/component.hpp"

namespace busao {

class MonetizationManager : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  /// Shows the interstitial placement at once, ready or not, with no result.
  void ShowInterstitial();

  void before_first_frame();

  BOOST_DESCRIBE_CLASS(MonetizationManager, (), (ShowInterstitial), (), ())
};

}  // namespace busao
