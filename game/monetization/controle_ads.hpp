#pragma once
// Rewarded videos and the coins they pay: 10 for each video of the coin placement
// ("moedas", exact and case-sensitive) watched to the end. The count starts at 0
// whenever the component is created and is never saved. The result of a video is
// judged against the placement of the most recent ShowRewardedAd call, ready or not,
// as it stands when the result arrives.
#include <string>

#include <boost/describe.hpp>

#include "engine/ads/ad_service.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/describe.hpp"
#include "engine/ui/label.hpp"

namespace busao {

class ControleADS : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kBeforeFirstFrame;

  motor::Ref<motor::Label> textomoedas;  ///< shows the coin count

  /// Shows the placement's video if the service has it ready; otherwise nothing.
  void ShowRewardedAd(const std::string& idPlacement);

  void before_first_frame();

  int coins() const { return moedas; }

  BOOST_DESCRIBE_CLASS(ControleADS, (), (textomoedas, ShowRewardedAd), (), (moedas, myidPlacement))
  MOTOR_RUN_TIME_STATE(ControleADS, moedas, myidPlacement)

 private:
  void HandShowResult(motor::ShowResult result);
  void Ganhamoedas();

  int moedas = 0;
  std::string myidPlacement;
};

}  // namespace busao
