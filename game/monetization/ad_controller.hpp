#pragma once
// The banner and interstitial ads. One instance is kept for the whole run: the first
// AdController to be created keeps its object across scene loads, and one that
// arrives with a later scene removes its own object. It starts the banner and
// interstitial service before its first frame and asks for ads only when a button
// or a scene event calls RequestBanner or RequestInterstitial.
//
// An interstitial's cycle: request; loaded → shown at once; opening; closed → the
// handlers are removed and the ad destroyed. A failed load writes the failure into
// txtInfo and requests again at once, with no limit; the service delivers each answer
// in a later frame (engine/ads/ad_service.hpp), so the cycle neither recurses nor
// holds up a frame, and its network paces the loads.
#include <array>
#include <memory>
#include <string>

#include <boost/describe.hpp>

#include "engine/ads/ad_service.hpp"
#include "engine/ads/ad_settings.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/label.hpp"

namespace busao {

class AdController : public motor::Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation | motor::kBeforeFirstFrame;

  /// The one instance that survives scene loads; empty before the first or once destroyed.
  static inline motor::Ref<AdController> instance;

  motor::Ref<motor::Label> txtInfo;  ///< status of the interstitial; every event writes it
  bool publishingApp = true;         ///< false: ads get an empty unit id and nothing loads

  /// A new banner view at the top, loaded when publishing. Earlier views stay.
  void RequestBanner();
  /// Destroys the banner view created last.
  void RemoveBanner();
  /// A new interstitial with the four handlers, loaded when publishing.
  void RequestInterstitial();
  /// Shows the interstitial if the service has it loaded.
  void Mostrarinterstitial();

  void HandleOnAdLoaded(motor::InterstitialAd* sender, const motor::AdEventArgs& args);
  void HandleOnAdOpening(motor::InterstitialAd* sender, const motor::AdEventArgs& args);
  void HandleOnAdClosed(motor::InterstitialAd* sender, const motor::AdEventArgs& args);
  void HandleOnAdFailedToLoad(motor::InterstitialAd* sender, const motor::AdEventArgs& args);

  void on_creation();
  void before_first_frame();

  /// The views and ads made last (tests).
  const std::shared_ptr<motor::BannerView>& banner() const { return bannerAD; }
  const std::shared_ptr<motor::InterstitialAd>& interstitial() const { return interstitialAd; }

  BOOST_DESCRIBE_CLASS(AdController, (), (txtInfo, publishingApp, RequestBanner, RemoveBanner, RequestInterstitial,
                                          Mostrarinterstitial),
                       (), (appId))

 private:
  void write_info(const std::string& text);
  std::string configured(std::string motor::AdConfig::*id) const;

  std::string appId;  // empty in the scene: the configured app id
  std::shared_ptr<motor::BannerView> bannerAD;
  std::shared_ptr<motor::InterstitialAd> interstitialAd;
  // The subscriptions on interstitialAd: loaded, failed to load, opening, closed.
  std::array<motor::AdHandlerId, 4> handlers_{};
};

}  // namespace busao
