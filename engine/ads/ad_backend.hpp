#pragma once
// The machinery both ad backends share: the frame step that delivers events (the one
// delivery point, see ad_service.hpp), the "network" that answers loads after a
// latency and no faster than one load per `min_load_interval`, the banner views and
// interstitials handed out, the rewarded placements, and the full-screen stage that
// shows one ad at a time. A backend decides only whether a load is filled and what a
// failure says (local_ad_backend.hpp, offline_ad_backend.hpp).
//
// Add it to the world after Input and UiSystem (attach()), so that the clicks on its
// buttons of a frame are seen in the same frame's delivery.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ads/ad_service.hpp"
#include "engine/ads/ad_settings.hpp"
#include "engine/core/world.hpp"

namespace motor {

class AdOverlay;
class AssetStore;

class AdBackend : public System,
                  public BannerAdService,
                  public RewardedAdService,
                  public FullScreenAdGate,
                  public std::enable_shared_from_this<AdBackend> {
 public:
  explicit AdBackend(AdSettings settings);
  ~AdBackend() override;

  /// Provides the services (and the AdConfig) to `world` and joins its frame.
  void attach(World& world);
  void detach();
  const AdSettings& settings() const { return settings_; }

  // BannerAdService
  void initialize(const std::string& app_id) override;
  std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override;

  // RewardedAdService
  void initialize(const std::string& game_id, bool test_mode) override;
  bool is_ready(const std::string& placement) const override;
  void show(const std::string& placement) override;
  void show(const std::string& placement, ShowOptions options) override;
  void show() override;

  // FullScreenAdGate
  void hold_full_screen_ads(const void* holder, bool hold) override;
  bool full_screen_ads_held() const override { return !holders_.empty(); }

  /// The delivery point: step 1 of the frame.
  void poll_input(World& world) override;

  /// What tests and the docs' figures look at.
  struct Counts {
    int loads_started = 0;       ///< network loads begun, of every kind
    int ad_loads = 0;            ///< of them, loads of banner views and interstitials
    int banner_inits = 0;        ///< BannerAdService::initialize calls
    int rewarded_inits = 0;      ///< RewardedAdService::initialize calls
    int events_delivered = 0;
    int shows_asked = 0;         ///< RewardedAdService::show calls, ready or not
  };
  const Counts& counts() const { return counts_; }
  std::size_t live_interstitials() const;
  std::size_t live_banners() const;
  /// Banner views that show an ad now.
  std::size_t banners_showing() const;
  bool full_screen_open() const { return current_.has_value(); }
  /// Loads waiting for the network's answer.
  std::size_t loads_pending() const { return loads_.size(); }
  const std::string& app_id() const { return app_id_; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }

  // For the backend's own ad objects (ad_backend.cpp).
  struct Answer {
    bool filled = false;
    std::string message;  ///< why it was not filled
  };
  /// Starts a network load; `answer` runs in a later delivery step.
  void request_load(const std::string& unit_id, std::function<void(const Answer&)> answer, bool placement = false);
  /// Runs `event` in the next delivery step (never now).
  void post(std::function<void()> event);
  /// Puts an interstitial on the stage's queue.
  void stage_interstitial(std::shared_ptr<InterstitialAd> ad);
  void unstage(const InterstitialAd* ad);
  void banner_filled(BannerView* view, bool bottom);
  void banner_gone(BannerView* view);

  /// Presses the stage's close or skip button as the player would (the overlay's
  /// buttons call these).
  void close_pressed();
  void skip_pressed();

 protected:
  /// Whether a load with this unit or placement id is filled, and why not.
  virtual Answer answer(const std::string& unit_id) = 0;
  /// Whether this backend draws its ads (the offline one never has any to draw).
  virtual bool draws() const { return true; }

 private:
  struct Load {
    double done_at = 0;
    std::string unit_id;
    std::function<void(const Answer&)> answer;
  };
  struct Placement {
    bool ready = false;
    bool loading = false;
    double retry_at = -1;
  };
  struct FullScreen {
    std::shared_ptr<InterstitialAd> interstitial;  // or a video of `placement`
    std::string placement;
    std::function<void(ShowResult)> result;
    double opened_at = 0;
  };
  void load_placement(const std::string& id);
  void open(FullScreen show);
  void end_show(std::optional<ShowResult> result);
  const HouseAd& next_house_ad();
  AdOverlay& overlay();

  AdSettings settings_;
  World* world_ = nullptr;
  double now_ = 0;  // real seconds, as of the last delivery step
  double next_load_start_ = 0;
  std::deque<Load> loads_;
  std::vector<Load> due_;  // the answers of one delivery step: kept, so a frame allocates nothing
  std::vector<std::function<void()>> events_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::vector<std::weak_ptr<InterstitialAd>> interstitials_;
  std::map<std::string, Placement> placements_;
  std::deque<FullScreen> waiting_;
  std::optional<FullScreen> current_;
  // Who holds full-screen ads now; a list, so that a hold taken and let go as a bus
  // starts and stops costs no allocation once it has had room for them.
  std::vector<const void*> holders_;
  std::unique_ptr<AdOverlay> overlay_;
  std::size_t next_house_ad_ = 0;
  std::string app_id_;
  std::string game_id_;
  bool banner_initialized_ = false;
  bool rewarded_initialized_ = false;
  bool test_mode_ = false;
  Counts counts_;
};

/// Reads assets/settings/ads.json and makes the backend it names, attached to `world`.
/// A missing or broken file gives one error line and the offline backend, so the game
/// runs on without ads.
std::shared_ptr<AdBackend> open_ads(World& world, const AssetStore& assets);
/// The same from settings in hand (tests).
std::shared_ptr<AdBackend> make_ad_backend(AdSettings settings);

}  // namespace motor
