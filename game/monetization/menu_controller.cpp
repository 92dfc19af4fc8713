/*
 * Forwards the button's click to the manager found before the first frame, testing the reference
 * again at each click.
 */
#include "game/monetization/menu_controller.hpp"

#include "engine/core/world.hpp"

namespace busao {

void MenuController::before_first_frame() { monetizationManager = world().find_component<MonetizationManager>(); }

void MenuController::OnInterstitialButtonClick() {
  if (MonetizationManager* m = monetizationManager.get()) m->ShowInterstitial();
}

}  // namespace busao
