#pragma once
// The advertising configuration, read from assets/settings/ads.json: the game's ids
// (app id, unit ids, rewarded game id, placements by the role the game gives them),
// which backend serves, and how the local backend behaves. docs/ads.md lists every key.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace motor {

/// The identifiers the game hands to the services. Nothing here is shown to the player.
struct AdConfig {
  std::string app_id;
  std::string banner_unit_id;
  std::string interstitial_unit_id;
  std::string rewarded_game_id;
  /// Placement ids by role ("interstitial", "coins", ...), as the game names them.
  std::map<std::string, std::string> placements;
  /// The placement that RewardedAdService::show() with no arguments shows.
  std::string default_placement;

  /// The placement id of a role; empty when the file names none.
  std::string placement(const std::string& role) const;
};

/// How one rewarded placement plays in the local backend.
struct PlacementSettings {
  std::string id;
  double length = 15;        ///< seconds the video runs
  bool skippable = false;    ///< shows a skip button
  double skip_after = 5;     ///< seconds before the skip button can be pressed
};

/// A house ad of the local backend's catalogue.
struct HouseAd {
  std::string title;         ///< the headline over the picture
  std::string banner;        ///< picture for the 320×50 banner (path in assets/)
  std::string picture;       ///< full-screen picture (path in assets/)
};

enum class AdBackendKind { Local, Offline };

struct AdSettings {
  AdConfig config;
  AdBackendKind backend = AdBackendKind::Local;

  // The "network" of both backends (seconds of real time).
  double fill_rate = 1;             ///< share of loads that get an ad, 0..1
  double load_latency = 1;          ///< from a load's start to its answer
  double min_load_interval = 0.25;  ///< a load starts no sooner than this after the previous one
  double retry_after = 5;           ///< an unfilled rewarded placement loads again after this
  /// What an unfilled load says; a list is used in turn (the first failure says the first).
  std::vector<std::string> failure_messages{"sem anúncio disponível"};
  std::uint32_t seed = 1;           ///< of the fill draws, apart from the game's random numbers

  // How the local backend shows its ads.
  double interstitial_close_delay = 3;  ///< seconds before the close button works
  double reference_height = 360;        ///< screen height in units of density 1 (a unit = 1 dp)
  std::vector<PlacementSettings> placements;
  std::vector<HouseAd> catalogue;

  const PlacementSettings* placement(const std::string& id) const;
};

/// The message of the offline backend's failures.
inline constexpr const char* kOfflineFailure = "sem conexão";

/// Reads the settings from JSON; throws std::runtime_error naming `shown` and the key.
AdSettings parse_ad_settings(const nlohmann::json& j, const std::string& shown);
/// Reads a settings file; throws std::runtime_error naming the file.
AdSettings read_ad_settings(const std::filesystem::path& file, const std::string& shown);

}  // namespace motor
