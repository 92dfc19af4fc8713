/*
 * Looks up the ad service and its settings afresh in each call, and skips the call when either is
 * absent.
 */
#include "game/monetization/monetization_manager.hpp"

#include "engine/ads/ad_service.hpp"
#include "engine/ads/ad_settings.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

// The object is kept across loads even when no service is there to start.
void MonetizationManager::before_first_frame() {
  object().survive_scene_loads();
  auto* service = world().service<motor::RewardedAdService>();
  const auto* config = world().service<motor::AdConfig>();
  if (service && config) service->initialize(config->rewarded_game_id, motor::is_development_build());
}

void MonetizationManager::ShowInterstitial() {
  auto* service = world().service<motor::RewardedAdService>();
  const auto* config = world().service<motor::AdConfig>();
  if (service && config) service->show(config->placement("interstitial"));
}

}  // namespace busao
