/*
 * Queues ad loads and full-screen shows and settles them once per frame behind the banner,
 * interstitial and rewarded-video interfaces. A load waits in loads_ until poll_input hands its
 * answer to the banner, interstitial or placement that asked. A shown interstitial or video goes
 * into waiting_, moves to current_ when the stage is free and nobody holds it, and leaves through
 * end_show or unstage. Interstitial events and video results are posted and reach the game at the
 * end of poll_input, not inside the call that caused them. Time is the world's real_time, sampled
 * into now_ at each poll.
 */
#include "engine/ads/ad_backend.hpp"

#include <algorithm>

#include "engine/ads/ad_overlay.hpp"
#include "engine/ads/local_ad_backend.hpp"
#include "engine/ads/offline_ad_backend.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

namespace {

constexpr const char* kEmptyUnit = "id de unidade vazio";
const HouseAd kPlainAd{"Busão", "", ""};

// The backend's list owns a banner until destroy(), so dropping the game's pointer does not take
// it down. showing() turns true on a filled answer even when the backend draws nothing.
class Banner final : public BannerView {
 public:
  Banner(std::weak_ptr<AdBackend> backend, std::string unit_id, AdPosition position)
      : backend_(std::move(backend)), unit_id_(std::move(unit_id)), position_(position) {}

  const std::string& unit_id() const override { return unit_id_; }
  void load(const AdRequest&) override {
    auto backend = backend_.lock();
    if (!backend || destroyed_ || loading_) return;
    loading_ = true;
    std::weak_ptr<Banner> self = std::static_pointer_cast<Banner>(self_.lock());
    // The callback is stored in the backend's own queue, where a strong pointer back to the
    // backend would make a cycle.
    backend->request_load(unit_id_, [self, weak = backend_](const AdBackend::Answer& a) {
      auto me = self.lock();
      auto b = weak.lock();
      if (!me || !b) return;
      me->loading_ = false;
      if (me->destroyed_ || !a.filled) return;  // an unfilled banner stays empty
      me->showing_ = true;
      b->banner_filled(me.get(), me->position_ == AdPosition::Bottom);
    });
  }
  void destroy() override {
    if (destroyed_) return;
    // An answer still on the wire sees this and does not put the banner back.
    destroyed_ = true;
    showing_ = false;
    if (auto b = backend_.lock()) b->banner_gone(this);
  }
  bool destroyed() const override { return destroyed_; }
  bool showing() const override { return showing_; }

  std::weak_ptr<BannerView> self_;  // set by the factory, for the answers' callbacks

 private:
  std::weak_ptr<AdBackend> backend_;
  std::string unit_id_;
  AdPosition position_;
  bool destroyed_ = false;
  bool loading_ = false;
  bool showing_ = false;
};

// Goes from Created to Loading, then Loaded or Failed; show() makes it Staged, and the stage takes
// it to Showing and Closed. While it is staged or showing the backend holds it strongly, so it
// survives the game dropping its pointer.
class Interstitial final : public InterstitialAd {
 public:
  enum class State { Created, Loading, Loaded, Staged, Showing, Closed, Failed };

  Interstitial(std::weak_ptr<AdBackend> backend, std::string unit_id)
      : backend_(std::move(backend)), unit_id_(std::move(unit_id)) {}

  const std::string& unit_id() const override { return unit_id_; }
  void load(const AdRequest&) override {
    auto backend = backend_.lock();
    // A Loaded ad passes this test: loading it again makes is_loaded() false until the new answer.
    // Closed and Failed ads can be reused the same way.
    if (!backend || destroyed_ || state_ == State::Loading || state_ == State::Staged || state_ == State::Showing)
      return;
    state_ = State::Loading;
    // Weak, so a queued load does not keep alive an ad the game has let go; its answer is then
    // dropped without an event.
    std::weak_ptr<Interstitial> self = std::static_pointer_cast<Interstitial>(self_.lock());
    backend->request_load(unit_id_, [self, weak = backend_](const AdBackend::Answer& a) {
      auto me = self.lock();
      auto b = weak.lock();
      if (!me || !b || me->destroyed_) return;
      me->state_ = a.filled ? State::Loaded : State::Failed;
      me->post(a.filled ? InterstitialEvent::Loaded : InterstitialEvent::FailedToLoad, {a.filled ? "" : a.message});
    });
  }
  bool is_loaded() const override { return !destroyed_ && state_ == State::Loaded; }
  void show() override {
    auto backend = backend_.lock();
    if (!backend || !is_loaded()) return;
    // Makes is_loaded() false, so a second show() does not queue the ad twice.
    state_ = State::Staged;
    backend->stage_interstitial(self_.lock());
  }
  void destroy() override {
    if (destroyed_) return;
    destroyed_ = true;
    if (auto b = backend_.lock()) b->unstage(this);
  }
  bool destroyed() const override { return destroyed_; }

  /// The stage opened or closed this ad.
  void opened() {
    state_ = State::Showing;
    post(InterstitialEvent::Opening, {});
  }
  void closed() {
    state_ = State::Closed;
    post(InterstitialEvent::Closed, {});
  }

  std::weak_ptr<InterstitialAd> self_;  // set by the factory, for the events it posts

 private:
  void post(InterstitialEvent event, AdEventArgs args) {
    auto b = backend_.lock();
    if (!b) return;
    // The event holds the ad until it is delivered; a destroyed ad says nothing more.
    auto me = std::static_pointer_cast<Interstitial>(self_.lock());
    b->post([me, event, args = std::move(args)] {
      if (!me->destroyed_) me->raise(event, args);
    });
  }

  std::weak_ptr<AdBackend> backend_;
  std::string unit_id_;
  State state_ = State::Created;
  bool destroyed_ = false;
};

}  // namespace

AdHandlerId InterstitialAd::add_handler(InterstitialEvent event, Handler handler) {
  const AdHandlerId id = next_id_++;
  // The shared_ptr lets the snapshot in raise() keep a handler alive while it removes itself.
  handlers_[static_cast<int>(event)].push_back({id, std::make_shared<Handler>(std::move(handler))});
  return id;
}

// Ids come from one counter for the whole ad, so an id is found only under the event it was added
// for; otherwise the result is false.
bool InterstitialAd::remove_handler(InterstitialEvent event, AdHandlerId id) {
  auto& list = handlers_[static_cast<int>(event)];
  const auto n = std::erase_if(list, [id](const Subscription& s) { return s.id == id; });
  return n > 0;
}

std::size_t InterstitialAd::handler_count(InterstitialEvent event) const {
  return handlers_[static_cast<int>(event)].size();
}

// Walks a copy, so handlers may change the list meanwhile: one added now waits for the next raise,
// and one removed before its turn is skipped. If A removes B, B is still in the copy but fails the
// check against the live list.
void InterstitialAd::raise(InterstitialEvent event, const AdEventArgs& args) {
  const auto snapshot = handlers_[static_cast<int>(event)];
  auto& list = handlers_[static_cast<int>(event)];
  for (const Subscription& s : snapshot) {
    const bool still = std::any_of(list.begin(), list.end(), [&](const Subscription& x) { return x.id == s.id; });
    if (still) (*s.handler)(*this, args);
  }
}

bool is_development_build() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

AdBackend::AdBackend(AdSettings settings) : settings_(std::move(settings)) {
  // Creates an empty entry per configured placement; is_ready() refuses ids that have none.
  for (const auto& p : settings_.placements) placements_[p.id];
}

AdBackend::~AdBackend() { detach(); }

// The world gets plain pointers to this backend and its config, so it must outlive an attached
// backend, and the destructor has to detach. Attaching again moves the backend to the new world.
void AdBackend::attach(World& world) {
  detach();
  world_ = &world;
  // Loads requested before the first poll are timed from this.
  now_ = world.time().real_time;
  world.provide<BannerAdService>(this);
  world.provide<RewardedAdService>(this);
  world.provide<FullScreenAdGate>(this);
  world.provide<AdConfig>(&settings_.config);
  world.add_system(this);
}

// Withdraws a service only if it is still this backend's, so one that has replaced it in the same
// world keeps its registration.
void AdBackend::detach() {
  if (!world_) return;
  overlay_.reset();
  world_->remove_system(this);
  if (world_->service<BannerAdService>() == this) world_->provide<BannerAdService>(nullptr);
  if (world_->service<RewardedAdService>() == this) world_->provide<RewardedAdService>(nullptr);
  if (world_->service<FullScreenAdGate>() == this) world_->provide<FullScreenAdGate>(nullptr);
  if (world_->service<AdConfig>() == &settings_.config) world_->provide<AdConfig>(nullptr);
  world_ = nullptr;
}

void AdBackend::initialize(const std::string& app_id) {
  ++counts_.banner_inits;
  if (banner_initialized_) return;
  banner_initialized_ = true;
  app_id_ = app_id;
}

std::shared_ptr<BannerView> AdBackend::create_banner(const std::string& unit_id, AdSize, AdPosition position) {
  auto banner = std::make_shared<Banner>(weak_from_this(), unit_id, position);
  // Can be set only once the shared_ptr exists, and is weak because a strong one would keep the
  // banner alive through itself.
  banner->self_ = banner;
  banners_.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> AdBackend::create_interstitial(const std::string& unit_id) {
  auto ad = std::make_shared<Interstitial>(weak_from_this(), unit_id);
  ad->self_ = ad;
  // Pruning here keeps the list from growing with every ad the game creates and drops.
  std::erase_if(interstitials_, [](const auto& w) { return w.expired(); });
  interstitials_.push_back(ad);
  return ad;
}

void AdBackend::initialize(const std::string& game_id, bool test_mode) {
  ++counts_.rewarded_inits;
  if (rewarded_initialized_) return;
  rewarded_initialized_ = true;
  game_id_ = game_id;
  test_mode_ = test_mode;
  // Only a first call gets here. The ids are already in the map and answers come in a later poll,
  // so the loop's map does not change under it.
  for (auto& [id, p] : placements_) load_placement(id);
}

// A negative retry_at means no retry is planned. A placement queued or on stage is neither ready
// nor loading and has no retry, so the poll leaves it alone until end_show loads its next video.
void AdBackend::load_placement(const std::string& id) {
  Placement& p = placements_[id];
  if (p.loading || p.ready) return;
  p.loading = true;
  p.retry_at = -1;
  std::weak_ptr<AdBackend> weak = weak_from_this();
  request_load(id, [weak, id](const Answer& a) {
    auto b = weak.lock();
    if (!b) return;
    Placement& q = b->placements_[id];
    q.loading = false;
    q.ready = a.filled;
    // With a retry_after of 30 s, a refusal at 40 s is tried again from 70 s on.
    if (!a.filled) q.retry_at = b->now_ + b->settings_.retry_after;
  }, true);
}

bool AdBackend::is_ready(const std::string& placement) const {
  auto it = placements_.find(placement);
  return rewarded_initialized_ && it != placements_.end() && it->second.ready;
}

void AdBackend::show(const std::string& placement) {
  ++counts_.shows_asked;
  if (!is_ready(placement)) return;
  placements_[placement].ready = false;
  waiting_.push_back({nullptr, placement, nullptr, 0});
}

void AdBackend::show(const std::string& placement, ShowOptions options) {
  ++counts_.shows_asked;
  if (!is_ready(placement)) {
    // Posted rather than called, so the game's callback does not run inside its own show() call.
    if (options.result_callback) post([cb = std::move(options.result_callback)] { cb(ShowResult::Failed); });
    return;
  }
  // Cleared at once, so a second show of this placement before the next load is answered gets
  // Failed, not a second video.
  placements_[placement].ready = false;
  waiting_.push_back({nullptr, placement, std::move(options.result_callback), 0});
}

void AdBackend::show() { show(settings_.config.default_placement); }

// Holders are told apart by address and count once, so one release undoes repeated holds. A hold
// only keeps waiting ads from opening; the one on stage runs on.
void AdBackend::hold_full_screen_ads(const void* holder, bool hold) {
  const auto it = std::find(holders_.begin(), holders_.end(), holder);
  if (hold && it == holders_.end())
    holders_.push_back(holder);
  else if (!hold && it != holders_.end())
    holders_.erase(it);
}

void AdBackend::request_load(const std::string& unit_id, std::function<void(const Answer&)> answer, bool placement) {
  ++counts_.loads_started;
  if (!placement) ++counts_.ad_loads;
  // One load at a time on the wire, no closer than min_load_interval: however fast
  // the game asks, the network sees a bounded rate.
  const double start = std::max(now_, next_load_start_);
  // With an interval of 2 s and a latency of 0.5 s, two requests at 10 s on an idle wire are due
  // at 10.5 and 12.5. The shared latency keeps loads_ sorted by done_at, so poll_input need look
  // only at its front.
  next_load_start_ = start + settings_.min_load_interval;
  loads_.push_back({start + settings_.load_latency, unit_id, std::move(answer)});
  // Room to deliver every load on the wire in one step, made now rather than when the
  // answers come in (a frame like any other).
  if (due_.capacity() < loads_.size()) due_.reserve(loads_.size());
}

void AdBackend::post(std::function<void()> event) { events_.push_back(std::move(event)); }

void AdBackend::stage_interstitial(std::shared_ptr<InterstitialAd> ad) { waiting_.push_back({std::move(ad), {}, nullptr, 0}); }

// Bypasses end_show, so no Closed event is posted; the next waiting ad can open at the following
// poll.
void AdBackend::unstage(const InterstitialAd* ad) {
  std::erase_if(waiting_, [ad](const FullScreen& f) { return f.interstitial.get() == ad; });
  if (current_ && current_->interstitial.get() == ad) {
    if (overlay_) overlay_->close_stage();
    current_.reset();
  }
}

void AdBackend::banner_filled(BannerView* view, bool bottom) {
  if (draws()) overlay().show_banner(view, next_house_ad(), bottom);
}

void AdBackend::banner_gone(BannerView* view) {
  if (overlay_) overlay_->remove_banner(view);
  std::erase_if(banners_, [view](const auto& b) { return b.get() == view; });
}

// Counts ads that something still holds, including destroyed ones.
std::size_t AdBackend::live_interstitials() const {
  return static_cast<std::size_t>(std::count_if(interstitials_.begin(), interstitials_.end(),
                                                [](const auto& w) { return !w.expired(); }));
}

std::size_t AdBackend::live_banners() const { return banners_.size(); }

std::size_t AdBackend::banners_showing() const {
  return static_cast<std::size_t>(
      std::count_if(banners_.begin(), banners_.end(), [](const auto& b) { return b->showing(); }));
}

// Goes round the catalogue: with three ads the picks are 0, 1, 2, 0.
const HouseAd& AdBackend::next_house_ad() {
  if (settings_.catalogue.empty()) return kPlainAd;
  return settings_.catalogue[next_house_ad_++ % settings_.catalogue.size()];
}

AdOverlay& AdBackend::overlay() {
  // Built on first use and only for drawing, which is why other methods test overlay_ before
  // touching it. Needs an attached world.
  if (!overlay_)
    overlay_ = std::make_unique<AdOverlay>(
        *world_, settings_,
        [weak = weak_from_this()] {
          if (auto b = weak.lock()) b->close_pressed();
        },
        [weak = weak_from_this()] {
          if (auto b = weak.lock()) b->skip_pressed();
        });
  return *overlay_;
}

void AdBackend::open(FullScreen show) {
  show.opened_at = now_;
  current_ = std::move(show);
  const HouseAd& ad = next_house_ad();
  // A null interstitial marks a rewarded video, here and in the other stage methods.
  if (current_->interstitial) {
    if (draws()) overlay().open_interstitial(ad);
    static_cast<Interstitial&>(*current_->interstitial).opened();
    return;
  }
  const PlacementSettings* p = settings_.placement(current_->placement);
  PlacementSettings fallback;
  fallback.id = current_->placement;
  if (draws()) overlay().open_video(ad, p ? *p : fallback, test_mode_);
}

void AdBackend::end_show(std::optional<ShowResult> result) {
  if (!current_) return;
  FullScreen ended = std::move(*current_);
  // Emptied before the stage closes, so a call that comes back in here finds no show to end and
  // the result is given once.
  current_.reset();
  if (overlay_) overlay_->close_stage();
  if (ended.interstitial) {
    static_cast<Interstitial&>(*ended.interstitial).closed();
    return;
  }
  if (result && ended.result) post([cb = std::move(ended.result), r = *result] { cb(r); });
  load_placement(ended.placement);  // the next video of this placement
}

// Acts on interstitials only; videos end by their length or a skip. With a delay of 5 s, a press
// at 4 s is ignored and not remembered, while kTimeSlack forgives a rounding error just short of 5
// s.
void AdBackend::close_pressed() {
  if (!current_) return;
  if (current_->interstitial) {
    if (now_ - current_->opened_at + kTimeSlack < settings_.interstitial_close_delay) return;
    end_show(std::nullopt);
  }
}

void AdBackend::skip_pressed() {
  if (!current_ || current_->interstitial) return;
  const PlacementSettings* p = settings_.placement(current_->placement);
  if (!p || !p->skippable || now_ - current_->opened_at + kTimeSlack < p->skip_after) return;
  end_show(ShowResult::Skipped);
}

void AdBackend::poll_input(World& world) {
  now_ = world.time().real_time;

  // 1. Network answers that are due. Loads started by what they trigger wait.
  std::vector<Load>& due = due_;
  due.clear();
  while (!loads_.empty() && loads_.front().done_at <= now_ + kTimeSlack) {
    due.push_back(std::move(loads_.front()));
    loads_.pop_front();
  }
  // An empty unit id is refused without asking answer(). Callbacks must not call request_load
  // directly: it may reserve on due_ and move the elements being walked here.
  for (Load& l : due) l.answer(l.unit_id.empty() ? Answer{false, kEmptyUnit} : answer(l.unit_id));
  due.clear();
  for (auto& [id, p] : placements_)
    if (!p.ready && !p.loading && p.retry_at >= 0 && now_ + kTimeSlack >= p.retry_at) load_placement(id);

  // 2. The stage: the ad on it runs on; the next one opens unless the game holds it.
  // A stage that something else took off the screen (the world was cleared) counts as
  // closed, so the ads after it are not stuck behind it.
  if (current_ && overlay_ && !overlay_->stage_open()) end_show(ShowResult::Failed);
  if (current_ && !current_->interstitial) {
    const PlacementSettings* p = settings_.placement(current_->placement);
    // With no settings the length is 0, and the video finishes at the first poll after it opened.
    const double length = p ? p->length : 0;
    if (now_ - current_->opened_at + kTimeSlack >= length) end_show(ShowResult::Finished);
  }
  // Comes after the endings above, so the next ad can open in the frame the last one ended.
  if (!current_ && !waiting_.empty() && holders_.empty()) {
    FullScreen next = std::move(waiting_.front());
    waiting_.pop_front();
    open(std::move(next));
  }
  if (current_ && overlay_) overlay_->update(now_ - current_->opened_at);

  // 3. Events, in the order they arose; those that handlers raise wait for the next frame.
  std::vector<std::function<void()>> batch;
  // The swap lets handlers post into events_ while the batch is walked. What steps 1 and 2 posted
  // still goes out this frame.
  batch.swap(events_);
  for (auto& e : batch) {
    ++counts_.events_delivered;
    e();
  }
}

// The backend must live in a shared_ptr: weak_from_this() would otherwise be empty and load
// answers would be dropped.
std::shared_ptr<AdBackend> make_ad_backend(AdSettings settings) {
  if (settings.backend == AdBackendKind::Offline) return std::make_shared<OfflineAdBackend>(std::move(settings));
  return std::make_shared<LocalAdBackend>(std::move(settings));
}

// The caller must keep the returned pointer, since dropping the last reference detaches the ads.
// An exception while reading the settings is logged and leaves the game running on an offline
// backend with default settings.
std::shared_ptr<AdBackend> open_ads(World& world, const AssetStore& assets) {
  constexpr const char* kShown = "settings/ads.json";
  std::shared_ptr<AdBackend> backend;
  try {
    backend = make_ad_backend(read_ad_settings(assets.resolve(kShown), kShown));
  } catch (const std::exception& e) {
    world.log().error(std::string("ads: ") + e.what() + "; playing with no ads (offline)");
    backend = std::make_shared<OfflineAdBackend>(AdSettings{});
  }
  backend->attach(world);
  return backend;
}

}  // namespace motor
