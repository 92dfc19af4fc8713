/*
 * Shows rewarded ads and credits coins for one placement. A request remembers its placement, and
 * the result callback compares it with the configured coin placement before anything is added.
 */
#include "game/monetization/controle_ads.hpp"

#include "engine/ads/ad_settings.hpp"
#include "engine/core/world.hpp"

namespace busao {

void ControleADS::before_first_frame() {
  if (auto* service = world().service<motor::RewardedAdService>()) service->show();
}

void ControleADS::ShowRewardedAd(const std::string& idPlacement) {
  myidPlacement = idPlacement;
  auto* service = world().service<motor::RewardedAdService>();
  if (!service || !service->is_ready(idPlacement)) return;
  motor::ShowOptions options;
  // The callback holds a Ref, so a result that comes after the component is gone is dropped.
  options.result_callback = [self = motor::Ref<ControleADS>(this)](motor::ShowResult result) {
    if (ControleADS* c = self.get()) c->HandShowResult(result);
  };
  service->show(idPlacement, std::move(options));
}

void ControleADS::HandShowResult(motor::ShowResult result) {
  const auto* config = world().service<motor::AdConfig>();
  const std::string coin_placement = config ? config->placement("coins") : std::string();
  // Without a configured coin placement nothing is paid, even if the requested placement was empty
  // as well.
  if (result == motor::ShowResult::Finished && !coin_placement.empty() && myidPlacement == coin_placement)
    Ganhamoedas();
}

void ControleADS::Ganhamoedas() {
  moedas += 10;
  if (textomoedas) textomoedas->set_text(std::to_string(moedas));
  world().log().info(std::to_string(moedas));
}

}  // namespace busao
