#pragma once
// The pause panel's interstitial button: asks the first MonetizationManager of the
// loaded scenes (found before the first frame, the kept one included) to show the
// interstitial placement. With no manager found, the button does nothing.
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/describe.hpp"
#include "game/monetization/monetization_manager.hpp"

namespace busao {

class MenuController : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  void OnInterstitialButtonClick();

  void before_first_frame();

  BOOST_DESCRIBE_CLASS(MenuController, (), (OnInterstitialButtonClick), (), (monetizationManager))
  MOTOR_RUN_TIME_STATE(MenuController, monetizationManager)

 private:
  motor::Ref<MonetizationManager> monetizationManager;  // found before the first frame
};

}  // namespace busao
