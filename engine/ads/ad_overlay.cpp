/*
 * Draws banner strips and one full-screen stage as scene objects under a single canvas, which is
 * made on first use and made again if it has gone. Strips are tracked by key and come and go apart
 * from the stage. The stage is built once with the parts of both kinds of ad; opening it switches
 * parts on or off, shows it and runs update(0), so its texts are right at once. From then on the
 * caller passes update the seconds since opening and decides when to call close_stage. Presses of
 * close and skip only run the two callbacks.
 */
#include "engine/ads/ad_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/ui_rect.hpp"

namespace motor {

namespace {

constexpr int kSortOrder = 1000;  // above every canvas of the game
constexpr Vec2 kPictureSize{520, 292.5f};  // units; 16:9
constexpr float kZoom = 0.08f;             // a video's picture grows by this share while it plays
constexpr Color kStageColor{0.04f, 0.05f, 0.08f, 1};
constexpr Color kAccent{1.0f, 0.78f, 0.12f, 1};

// Both anchors get the same point, so `size` is the element's own size. Callers that want it
// stretched over the parent move the anchors apart afterwards. An existing UiRect is reused, so an
// object never gets a second one here.
UiRect& place(SceneObject& o, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
  auto* r = o.get_component<UiRect>();
  if (!r) r = &o.add_component<UiRect>();
  r->anchor_min = r->anchor_max = anchor;
  r->pivot = pivot;
  r->offset = offset;
  r->size = size;
  return *r;
}

void fill(SceneObject& o) {
  auto& r = place(o, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  r.anchor_max = {1, 1};
}

Label& label(SceneObject& o, float font_size, TextAlign align, Color color = {1, 1, 1, 1}) {
  auto& l = o.add_component<Label>();
  l.font_size = font_size;
  l.align = align;
  l.color = color;
  return l;
}

// Rounds up, so a countdown reads 1 until the time is really over: 2.1 gives "3", and zero or less
// gives "0". The 1e-9 keeps a rounding error such as 3.0000000001 from showing as 4.
std::string whole_seconds(double s) { return std::to_string(static_cast<int>(std::ceil(std::max(0.0, s) - 1e-9))); }

}  // namespace

AdOverlay::AdOverlay(World& world, const AdSettings& settings, std::function<void()> on_close,
                     std::function<void()> on_skip)
    : world_(world), settings_(settings), on_close_(std::move(on_close)), on_skip_(std::move(on_skip)) {}

// The canvas is kept across scene loads, so it has to be removed together with the overlay. The
// test covers a canvas that was never made or has already gone.
AdOverlay::~AdOverlay() {
  if (SceneObject* r = root_.get()) r->remove();
}

// Each drawing path fetches the canvas through here, since the stored one may be missing or
// waiting for removal; in both cases a new one is made.
SceneObject& AdOverlay::root() {
  if (SceneObject* r = root_.get(); r && !r->removal_pending()) return *r;
  SceneObject& r = world_.create_object(kAdCanvasName);
  r.survive_scene_loads();
  auto& canvas = r.add_component<Canvas>();
  const float h = static_cast<float>(settings_.reference_height);
  // The width follows from a 16:9 screen: a reference height of 720 gives 1280 by 720.
  canvas.reference_resolution = {h * 16 / 9, h};
  canvas.match = 1;  // a unit follows the screen's height: its density
  canvas.sort_order = kSortOrder;
  root_ = &r;
  // Strips and stage belonged to the previous canvas. Forgetting them makes build_stage create a
  // new stage instead of reusing one that is going away.
  banners_.clear();
  stage_ = nullptr;
  return r;
}

SceneObject& AdOverlay::element(SceneObject& parent, const std::string& name) {
  return world_.create_object(name, &parent);
}

void AdOverlay::show_banner(const void* key, const HouseAd& ad, bool bottom) {
  SceneObject& r = root();
  // One strip per key: a view that is filled again replaces its strip rather than stacking a
  // second one.
  remove_banner(key);
  SceneObject& b = element(r, kAdBannerName);
  place(b, {0.5f, bottom ? 1.0f : 0.0f}, {0.5f, bottom ? 1.0f : 0.0f}, {0, 0}, {320, 50});
  b.add_component<Image>().texture.path = ad.banner;
  SceneObject& t = element(b, "TituloBanner");
  // With the anchors spread over the whole strip, `size` counts relative to the parent: 320 - 140
  // leaves a text 180 units wide, starting at 130 and ending 10 short of the right edge.
  auto& tr = place(t, {0, 0}, {0, 0}, {130, 0}, {0, 0});
  tr.anchor_max = {1, 1};
  tr.size = {-140, 0};
  label(t, 12, TextAlign::Left, {0.1f, 0.1f, 0.12f, 1}).set_text(ad.title);
  SceneObject& tag = element(b, "MarcaBanner");
  place(tag, {1, 0}, {1, 0}, {-2, 1}, {48, 11});
  tag.add_component<Panel>().color = {0.1f, 0.1f, 0.12f, 0.6f};
  label(tag, 9, TextAlign::Center).set_text("Anúncio");
  // A later banner lies on top of the earlier ones, as the views were made.
  banners_[key] = &b;
}

// An unknown key is ignored, so show_banner can call this for a view that has no strip yet.
void AdOverlay::remove_banner(const void* key) {
  auto it = banners_.find(key);
  if (it == banners_.end()) return;
  if (SceneObject* b = it->second.get()) b->remove();
  banners_.erase(it);
}

void AdOverlay::build_stage() {
  // This has to run before the test of stage_, because it clears stage_ when it makes a new
  // canvas.
  SceneObject& r = root();
  if (stage_) return;
  SceneObject& s = element(r, kAdStageName);
  fill(s);
  s.add_component<Panel>().color = kStageColor;
  // The stage takes every click and touch, so nothing under it reacts.
  s.add_component<Button>();

  SceneObject& pic = element(s, "ImagemAnuncio");
  picture_rect_ = &place(pic, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 4}, kPictureSize);
  picture_ = &pic.add_component<Image>();

  SceneObject& title = element(s, "TituloAnuncio");
  place(title, {0.5f, 0}, {0.5f, 0}, {0, 6}, {560, 26});
  title_ = &label(title, 20, TextAlign::Center);

  SceneObject& count = element(s, kAdCountdownName);
  place(count, {0, 1}, {0, 1}, {14, -12}, {300, 22});
  countdown_ = &label(count, 15, TextAlign::Left, {0.85f, 0.87f, 0.9f, 1});

  SceneObject& bar_back = element(s, "BarraFundo");
  // Spreading the anchors from left to right turns the rect into a bar 5 units high along the
  // whole bottom edge.
  place(bar_back, {0.5f, 1}, {0.5f, 1}, {0, 0}, {0, 5}).anchor_min = {0, 1};
  bar_back.get_component<UiRect>()->anchor_max = {1, 1};
  bar_back.add_component<Panel>().color = {1, 1, 1, 0.15f};
  SceneObject& bar = element(bar_back, "BarraAnuncio");
  fill(bar);
  progress_ = &bar.add_component<Image>();
  progress_->color = kAccent;
  progress_->filled = true;

  SceneObject& test = element(s, "ModoTeste");
  place(test, {0, 0}, {0, 0}, {10, 8}, {110, 18});
  test.add_component<Panel>().color = {0.8f, 0.1f, 0.1f, 0.9f};
  label(test, 11, TextAlign::Center).set_text("MODO DE TESTE");
  test_mode_ = &test;

  SceneObject& close = element(s, kAdCloseButtonName);
  place(close, {1, 0}, {1, 0}, {-8, 8}, {34, 34});
  close.add_component<Panel>().color = {0.2f, 0.2f, 0.24f, 0.95f};
  close_ = &close.add_component<Button>();
  // The handler captures `this`, so the button must not be pressed after the overlay is gone.
  // Calling an empty std::function would throw, hence the test inside.
  close_->on_click.push_back({[this] {
                                if (on_close_) on_close_();
                              },
                              "ads/close"});
  SceneObject& x = element(close, "RotuloFechar");
  close_label_ = &label(x, 16, TextAlign::Center);

  SceneObject& skip = element(s, kAdSkipButtonName);
  place(skip, {1, 1}, {1, 1}, {-12, -14}, {110, 28});
  skip.add_component<Panel>().color = {0.2f, 0.2f, 0.24f, 0.95f};
  skip_ = &skip.add_component<Button>();
  skip_->on_click.push_back({[this] {
                               if (on_skip_) on_skip_();
                             },
                             "ads/skip"});
  SceneObject& sl = element(skip, "RotuloPular");
  skip_label_ = &label(sl, 14, TextAlign::Center);
  stage_ = &s;
}

void AdOverlay::open_interstitial(const HouseAd& ad) {
  build_stage();
  kind_ = Kind::Interstitial;
  picture_->texture.path = ad.picture;
  // The stage is shared with videos, whose zoom changes this size.
  picture_rect_->size = kPictureSize;
  title_->set_text(ad.title);
  test_mode_->set_active(false);
  // The parent is the bar's background, so hiding it takes the bar along.
  progress_->object().parent()->set_active(false);
  skip_->object().set_active(false);
  close_->object().set_active(true);
  stage_->set_active(true);
  // Has to come after the stage is made active, since update returns at once while it is hidden.
  update(0);
}

void AdOverlay::open_video(const HouseAd& ad, const PlacementSettings& placement, bool test_mode) {
  build_stage();
  kind_ = Kind::Video;
  // Kept as a copy, because update needs the length and skip times on later frames.
  placement_ = placement;
  picture_->texture.path = ad.picture;
  title_->set_text(ad.title);
  test_mode_->set_active(test_mode);
  progress_->object().parent()->set_active(true);
  skip_->object().set_active(placement.skippable);
  // A video closes itself when it ends; only a skippable one can be left early.
  close_->object().set_active(false);
  stage_->set_active(true);
  update(0);
}

// Everything is worked out from `elapsed` alone, so skipped or uneven frames add up no error. An
// interstitial with a close delay of 5 has 1.8 s to wait at 3.2: the button shows "2" and stays
// disabled.
void AdOverlay::update(double elapsed) {
  if (!stage_open()) return;
  if (kind_ == Kind::Interstitial) {
    const double wait = settings_.interstitial_close_delay - elapsed;
    const bool ready = wait <= 0;
    close_->interactable = ready;
    close_label_->set_text(ready ? "X" : whole_seconds(wait));
    countdown_->set_text(ready ? "" : "Fechar em " + whole_seconds(wait) + " s");
    return;
  }
  // The length must be above zero, as it divides here; the settings parser refuses one below 0.1.
  // For a 15 s video at 6 s, t is 0.4, the bar is 40% full and the zoom is 1.032.
  const double length = placement_.length;
  const double t = std::clamp(elapsed / length, 0.0, 1.0);
  progress_->fill_amount = static_cast<float>(t);
  // The picture drifts and grows slowly while the video plays.
  const float zoom = 1 + kZoom * static_cast<float>(t);
  picture_rect_->size = kPictureSize * zoom;
  // Swings 6 units to either side about every 4.8 s (2π / 1.3); the 4 is the height build_stage
  // gave the picture.
  picture_rect_->offset = {static_cast<float>(std::sin(elapsed * 1.3) * 6.0), 4};
  const std::string left = whole_seconds(length - elapsed);
  countdown_->set_text(placement_.skippable ? "O vídeo termina em " + left + " s"
                                            : "Recompensa em " + left + " s");
  if (placement_.skippable) {
    const double wait = placement_.skip_after - elapsed;
    skip_->interactable = wait <= 0;
    skip_label_->set_text(wait <= 0 ? "Pular >>" : "Pular em " + whole_seconds(wait));
  }
}

// Only hides the stage, so the next ad reuses its objects; no callback runs.
void AdOverlay::close_stage() {
  if (SceneObject* s = stage_.get()) s->set_active(false);
}

bool AdOverlay::stage_open() const {
  const SceneObject* s = stage_.get();
  return s && s->active_self() && !s->removal_pending();
}

}  // namespace motor
