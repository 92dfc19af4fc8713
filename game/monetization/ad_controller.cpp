/*
 * Keeps one ad component across scene loads and runs its banner and interstitial. Creation settles
 * which instance stays and which app id it uses, and the service is started after that, before the
 * first frame. An interstitial request stores a new ad, attaches four handlers and loads it; from
 * there the ad's own events call the next step.
 */
#include "game/monetization/ad_controller.hpp"

#include "engine/ads/ad_settings.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace busao {

namespace {
// Entry i pairs with methods[i] and handlers_[i] in RequestInterstitial, so the orders must stay
// the same.
constexpr motor::InterstitialEvent kEvents[4] = {motor::InterstitialEvent::Loaded, motor::InterstitialEvent::FailedToLoad,
                                                 motor::InterstitialEvent::Opening, motor::InterstitialEvent::Closed};
}

void AdController::on_creation() {
  AdController* kept = instance.get();
  if (!kept) {
    instance = this;
    object().survive_scene_loads();
  } else if (kept != this) {
    // The later copy gives up its whole object and returns before the app id is looked up.
    object().remove();
    return;
  }
  // An id set in the scene wins; the configuration only fills an empty one.
  if (appId.empty()) appId = configured(&motor::AdConfig::app_id);
}

void AdController::before_first_frame() {
  // A copy on its way out starts nothing.
  if (instance.get() != this) return;
  if (auto* ads = world().service<motor::BannerAdService>()) ads->initialize(appId);
}

// Takes a pointer to member, so one lookup serves the app, banner and interstitial ids. Without a
// configuration the id is empty.
std::string AdController::configured(std::string motor::AdConfig::*id) const {
  const auto* config = world().service<motor::AdConfig>();
  return config ? config->*id : std::string();
}

void AdController::RequestBanner() {
  auto* ads = world().service<motor::BannerAdService>();
  if (!ads) return;
  const std::string unit = publishingApp ? configured(&motor::AdConfig::banner_unit_id) : std::string();
  bannerAD = ads->create_banner(unit, motor::AdSize{320, 50}, motor::AdPosition::Top);
  if (publishingApp) bannerAD->load(motor::AdRequest{});
}

void AdController::RemoveBanner() {
  if (bannerAD) bannerAD->destroy();
}

void AdController::RequestInterstitial() {
  auto* ads = world().service<motor::BannerAdService>();
  if (!ads) return;
  const std::string unit = publishingApp ? configured(&motor::AdConfig::interstitial_unit_id) : std::string();
  interstitialAd = ads->create_interstitial(unit);
  // The handlers reach this component only while it exists.
  const motor::Ref<AdController> self(this);
  using Method = void (AdController::*)(motor::InterstitialAd*, const motor::AdEventArgs&);
  const Method methods[4] = {&AdController::HandleOnAdLoaded, &AdController::HandleOnAdFailedToLoad,
                             &AdController::HandleOnAdOpening, &AdController::HandleOnAdClosed};
  // The ids are kept because HandleOnAdClosed needs them to detach the handlers.
  for (int i = 0; i < 4; ++i)
    handlers_[i] = interstitialAd->add_handler(
        kEvents[i], [self, method = methods[i]](motor::InterstitialAd& sender, const motor::AdEventArgs& args) {
          if (AdController* c = self.get()) (c->*method)(&sender, args);
        });
  // Loading comes last, so the handlers are in place before an answer can arrive.
  if (publishingApp) interstitialAd->load(motor::AdRequest{});
}

void AdController::Mostrarinterstitial() {
  // A call before the ad is loaded does nothing; HandleOnAdLoaded calls again when it is.
  if (interstitialAd && interstitialAd->is_loaded()) interstitialAd->show();
}

void AdController::HandleOnAdLoaded(motor::InterstitialAd*, const motor::AdEventArgs&) {
  write_info("Anúnicio foi carregado");
  Mostrarinterstitial();
}

void AdController::HandleOnAdOpening(motor::InterstitialAd*, const motor::AdEventArgs&) { write_info("Anúnicio aberto"); }

void AdController::HandleOnAdClosed(motor::InterstitialAd*, const motor::AdEventArgs&) {
  if (interstitialAd) {
    // Each handler is removed under the same event and index that RequestInterstitial added it
    // with.
    for (int i = 0; i < 4; ++i) interstitialAd->remove_handler(kEvents[i], handlers_[i]);
    interstitialAd->destroy();
  }
  write_info("Anúnicio Fechado");
}

void AdController::HandleOnAdFailedToLoad(motor::InterstitialAd*, const motor::AdEventArgs& args) {
  write_info("Falha ao carregar o Anúncio! erro:" + args.message);
  // Makes a new ad with its own handlers rather than loading the failed one a second time.
  RequestInterstitial();
}

void AdController::write_info(const std::string& text) {
  // The label is required; without one the status is simply not shown.
  if (txtInfo) txtInfo->set_text(text);
}

}  // namespace busao
