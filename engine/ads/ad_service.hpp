#pragma once
// What the game asks of the advertising services, and nothing more: a banner and
// interstitial service and a rewarded-video service. Backends (local_ad_backend.hpp,
// offline_ad_backend.hpp) implement both; a real ad network would be a third.
//
// When events arrive: never inside the call that caused them. Every event of these
// services (an interstitial's loaded / failed to load / opening / closed, a rewarded
// video's result) is delivered on the main thread in step 1 of the frame (Input), after
// the input backend, the UI's clicks and the headless script have run, and before the
// scene loads of step 2 (see engine/core/phases.hpp). Only events that were due when
// that step began are delivered in it: an event caused by a handler (a handler that
// requests again) waits for the next frame, so a cycle of requests cannot recurse or
// spin inside one frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace motor {

/// A plain ad request: no targeting, no extra parameters.
struct AdRequest {};

/// A banner's size in density-independent units (one unit is a pixel at density 1).
struct AdSize {
  int width = 320;
  int height = 50;
};

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom };

/// A banner view: created by the service, shown once it has loaded an ad, until it is
/// destroyed. Views are kept by the service until destroyed, whoever holds them.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual const std::string& unit_id() const = 0;
  /// Asks for an ad; the view shows it when it comes. Ignored once destroyed.
  virtual void load(const AdRequest& request) = 0;
  /// Takes the view off the screen for good.
  virtual void destroy() = 0;
  virtual bool destroyed() const = 0;
  /// True while an ad shows in the view.
  virtual bool showing() const = 0;
};

enum class InterstitialEvent { Loaded, FailedToLoad, Opening, Closed };

/// What an interstitial event carries: the failure's message for FailedToLoad.
struct AdEventArgs {
  std::string message;
};

using AdHandlerId = std::uint64_t;

/// A full-screen ad. Its events reach the handlers subscribed when the event is
/// delivered, in order of subscription.
class InterstitialAd {
 public:
  using Handler = std::function<void(InterstitialAd& sender, const AdEventArgs& args)>;

  virtual ~InterstitialAd() = default;
  virtual const std::string& unit_id() const = 0;
  /// Asks for an ad: Loaded or FailedToLoad follows.
  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  /// Shows a loaded ad: Opening follows when it is on screen, Closed when the
  /// player closes it. Does nothing unless loaded.
  virtual void show() = 0;
  /// Releases the ad; no event of it is delivered afterwards.
  virtual void destroy() = 0;
  virtual bool destroyed() const = 0;

  /// Returns an id for remove_handler; ids are never reused.
  AdHandlerId add_handler(InterstitialEvent event, Handler handler);
  /// False when no such handler is subscribed to that event.
  bool remove_handler(InterstitialEvent event, AdHandlerId id);
  std::size_t handler_count(InterstitialEvent event) const;

 protected:
  /// The backend's delivery: calls the handlers subscribed now, in order; a handler
  /// that an earlier one removed in the same delivery is skipped.
  void raise(InterstitialEvent event, const AdEventArgs& args);

 private:
  struct Subscription {
    AdHandlerId id;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Subscription> handlers_[4];
  AdHandlerId next_id_ = 1;
};

/// The banner and interstitial service.
class BannerAdService {
 public:
  virtual ~BannerAdService() = default;
  /// Starts the service with the application's id. Calling it again changes nothing.
  virtual void initialize(const std::string& app_id) = 0;
  virtual std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) = 0;
};

/// How a rewarded video ended, as the result callback receives it.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  /// Called once with the result (delivered like every other ad event).
  std::function<void(ShowResult)> result_callback;
};

/// The rewarded-video service: placements are ids of its configuration.
class RewardedAdService {
 public:
  virtual ~RewardedAdService() = default;
  /// Starts the service; placements begin loading. Calling it again restarts nothing.
  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  virtual bool is_ready(const std::string& placement) const = 0;
  /// Shows a placement, with no result. Nothing happens when it is not ready.
  virtual void show(const std::string& placement) = 0;
  /// Shows a placement; the result is Failed when it is not ready.
  virtual void show(const std::string& placement, ShowOptions options) = 0;
  /// Shows the service's default placement.
  virtual void show() = 0;
};

/// Lets the game keep full-screen ads from opening (while the bus moves). A show asked
/// for while held waits and opens once no holder is left; banners are not affected.
class FullScreenAdGate {
 public:
  virtual ~FullScreenAdGate() = default;
  virtual void hold_full_screen_ads(const void* holder, bool hold) = 0;
  virtual bool full_screen_ads_held() const = 0;
};

/// True in a development build (assertions on): the rewarded service's test mode.
bool is_development_build();

}  // namespace motor
