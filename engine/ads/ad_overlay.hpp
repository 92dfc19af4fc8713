#pragma once
// What the local ad backend draws, as UI elements of its own canvas on top of every
// other one: banner strips at the top, and one full-screen stage for interstitials and
// rewarded videos with a countdown, a progress bar, a close and a skip button. The
// elements are ordinary scene objects kept across scene loads, so the OpenGL canvas
// painter draws them in a window, pointer and touch clicks reach the buttons, and the
// headless script clicks them by name ("FecharAnuncio", "PularAnuncio").
//
// Sizes are in units of density 1 (a unit is a pixel on a screen `reference_height`
// pixels high): the banner is 320×50 units, so it grows with the screen's density.
#include <functional>
#include <map>
#include <string>

#include "engine/ads/ad_settings.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"

namespace motor {

class World;
class Button;
class Label;
class Image;
class UiRect;

/// Names of the overlay's objects, for scripts and tests.
inline constexpr const char* kAdCanvasName = "Anuncios";
inline constexpr const char* kAdBannerName = "BannerAnuncio";
inline constexpr const char* kAdStageName = "TelaAnuncio";
inline constexpr const char* kAdCloseButtonName = "FecharAnuncio";
inline constexpr const char* kAdSkipButtonName = "PularAnuncio";
inline constexpr const char* kAdCountdownName = "ContagemAnuncio";

class AdOverlay {
 public:
  /// `on_close` and `on_skip` run when the player presses those buttons.
  AdOverlay(World& world, const AdSettings& settings, std::function<void()> on_close, std::function<void()> on_skip);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  /// Shows a banner strip for `key` (one per banner view) with a house ad.
  void show_banner(const void* key, const HouseAd& ad, bool bottom);
  void remove_banner(const void* key);

  /// Opens the stage with an interstitial: the close button waits `close_delay` s.
  void open_interstitial(const HouseAd& ad);
  /// Opens the stage with a rewarded video of `placement`.
  void open_video(const HouseAd& ad, const PlacementSettings& placement, bool test_mode);
  /// Countdown, buttons and animation, `elapsed` seconds after the stage opened.
  void update(double elapsed);
  void close_stage();
  bool stage_open() const;

 private:
  enum class Kind { Interstitial, Video };
  SceneObject& root();
  SceneObject& element(SceneObject& parent, const std::string& name);
  void build_stage();

  World& world_;
  const AdSettings& settings_;
  std::function<void()> on_close_;
  std::function<void()> on_skip_;
  Ref<SceneObject> root_;
  std::map<const void*, Ref<SceneObject>> banners_;
  // The stage and the parts that change while it is open.
  Ref<SceneObject> stage_;
  Ref<Image> picture_;
  Ref<UiRect> picture_rect_;
  Ref<Label> title_;
  Ref<Label> countdown_;
  Ref<Image> progress_;
  Ref<SceneObject> test_mode_;
  Ref<Button> close_;
  Ref<Label> close_label_;
  Ref<Button> skip_;
  Ref<Label> skip_label_;
  Kind kind_ = Kind::Interstitial;
  PlacementSettings placement_;
};

}  // namespace motor
