// Long headless drives of the real game, to show that hours of play leave it usable.
//
//   soak [--map N] [--hours H] [--random-minutes M] [--seed S] [--only route|random]
//
// Route run (per map, `--hours` of game time, 2 by default): an autopilot drives the
// map's main road in the right-hand lane, stops in each bus stop's volume and presses
// the stop button (alighting, then boarding), and at the end of the road is put back
// at its start. Random run (`--random-minutes`, 30 by default, on map 0 or --map):
// keys, axes, taps on the screen and camera changes drawn from the seed.
//
// Every frame both check: every body's position is finite, the bus stands on or above
// the ground under it, and 0 <= on board <= 40. The resident memory at 10 minutes of
// game time and at the end must lie within 5 % of each other. The same seed gives the
// same run: the digest printed at the end is a hash of the bus's path.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/autopilot.hpp"
#include "app/engine.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/clickable.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/input/input.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "game/world/recuperacao.hpp"

namespace {

using motor::Vec3;

constexpr double kFrame = 1.0 / 60.0;  // s, the headless loop's fixed frame
constexpr int kMaxOnBoard = 40;

double resident_mib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Hands queued keys and pointer events to the input at its next poll, as a backend
/// does, and then lets the autopilot, when one drives, work the controls.
class QueuedInput : public motor::InputBackend {
 public:
  void press(motor::Key k) { keys_.push_back({k, true}); }
  void release(motor::Key k) { keys_.push_back({k, false}); }
  void pointer(motor::PointerEvent e) { pointers_.push_back(e); }
  void drive_with(busao::Autopilot* pilot) { pilot_ = pilot; }
  void poll(motor::Input& input) override {
    for (auto [k, down] : keys_) down ? input.press(k) : input.release(k);
    for (const auto& e : pointers_) input.pointer(e);
    keys_.clear();
    pointers_.clear();
    if (pilot_) pilot_->frame(input);
  }

 private:
  std::vector<std::pair<motor::Key, bool>> keys_;
  std::vector<motor::PointerEvent> pointers_;
  busao::Autopilot* pilot_ = nullptr;
};

/// What went wrong, how often, and when first.
struct Breaches {
  struct Count {
    long frames = 0;
    double first_at = -1;  // s of game time
  };
  Count not_finite, below_ground, on_board, no_bus;
  void note(Count& c, double t) {
    if (c.frames++ == 0) c.first_at = t;
  }
  bool any() const { return not_finite.frames || below_ground.frames || on_board.frames || no_bus.frames; }
};

class Soak {
 public:
  Soak(int map, std::uint64_t seed) : engine_(BUSAO_SOURCE_ASSETS), map_(map), seed_(seed) {
    engine_.world.log().set_quiet(true);
    engine_.input.set_backend(&input_);
    load();
  }
  ~Soak() { engine_.input.set_backend(nullptr); }

  void load() {
    engine_.scenes.load_now("mapa_" + std::to_string(map_));
    engine_.world.random().seed(seed_ + static_cast<std::uint64_t>(loads_));
    ++loads_;
  }

  motor::SceneObject* bus() const { return engine_.world.find_with_tag("Player"); }

  /// One frame, then the invariants.
  void frame() {
    engine_.world.run_frame(kFrame);
    ++frames_;
    check();
    const double t = game_time();
    if (rss_10min_ < 0 && t >= 600) rss_10min_ = resident_mib();
  }

  void check() {
    const double t = game_time();
    motor::SceneObject* b = bus();
    if (!b) {
      // The player may leave the map by its menu; on the map the bus must be there.
      if (engine_.world.active_scene().name == "mapa_" + std::to_string(map_)) breaches_.note(breaches_.no_bus, t);
      else ++frames_off_map_;
      return;
    }
    bool finite = true;
    for (const motor::RigidBody* body : engine_.world.find_components<motor::RigidBody>()) {
      const Vec3 p = body->node().position();
      finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }
    if (!finite) breaches_.note(breaches_.not_finite, t);
    // The ground under the bus: its centre of mass must be above it. Line tests leave
    // the bus's own layer out.
    const Vec3 p = b->node().position();
    motor::LineHit hit;
    const bool ground = engine_.physics.line_test(p + Vec3(0, 2, 0), p - Vec3(0, 60, 0), &hit);
    if (!ground || hit.point.y > p.y + 0.05f) breaches_.note(breaches_.below_ground, t);
    if (auto* gc = engine_.world.find_component<busao::GameController>()) {
      const int n = gc->GetPassengersOnBoard();
      max_on_board_ = std::max(max_on_board_, n);
      if (n < 0 || n > kMaxOnBoard) breaches_.note(breaches_.on_board, t);
    }
    if (const auto* body = b->get_component<motor::RigidBody>()) {
      const float speed = glm::length(body->velocity());
      if (std::isfinite(speed)) {
        driven_m_ += speed * kFrame;
        top_kmh_ = std::max(top_kmh_, speed * 3.6);
      }
    }
    // The digest: the bus's place twice a second, bit for bit.
    if (frames_ % 30 == 0)
      for (float f : {p.x, p.y, p.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        digest_ = (digest_ ^ bits) * 1099511628211ull;
      }
  }

  double game_time() const { return engine_.world.time().game_time; }

  int report(const char* what, double wall_s) const {
    const double rss_end = resident_mib();
    const double drift = rss_10min_ > 0 ? (rss_end - rss_10min_) / rss_10min_ : 0;
    auto line = [](const char* name, const Breaches::Count& c) {
      if (c.frames) std::printf("  BREACH %-14s %ld frames, first at %.1f s\n", name, c.frames, c.first_at);
    };
    int rescues = 0;
    if (motor::SceneObject* b = bus())
      if (auto* r = b->get_component<busao::Recuperacao>()) rescues = r->vezes_reposicionado();
    std::printf("%s mapa_%d seed %llu: %.0f s of game time in %ld frames, %.0f s wall (%.1fx real time)\n", what, map_,
                static_cast<unsigned long long>(seed_), game_time(), frames_, wall_s, game_time() / std::max(wall_s, 1e-3));
    std::printf("  RSS %.1f MiB at 10 min, %.1f MiB at the end (%+.2f %%)\n", rss_10min_, rss_end, drift * 100);
    std::printf("  driven %.1f km, top speed %.0f km/h, most on board %d, rescues %d, scene loads %d\n", driven_m_ / 1000,
                top_kmh_, max_on_board_, rescues, loads_);
    std::printf("  digest %016llx\n", static_cast<unsigned long long>(digest_));
    line("not finite", breaches_.not_finite);
    line("below ground", breaches_.below_ground);
    line("on board", breaches_.on_board);
    line("no bus", breaches_.no_bus);
    const bool memory_flat = rss_10min_ < 0 || std::abs(drift) <= 0.05;
    if (!memory_flat) std::printf("  BREACH memory grew more than 5 %%\n");
    return breaches_.any() || !memory_flat ? 1 : 0;
  }

  /// Clicks the shown button named `name` as a player would; false when there is none.
  bool click(const std::string& name) {
    motor::SceneObject* o = engine_.world.find(name);
    if (!o) return false;
    for (const auto& c : o->components())
      if (auto* button = dynamic_cast<motor::Clickable*>(c.get())) return button->click();
    return false;
  }

  busao::Engine& engine() { return engine_; }
  QueuedInput& input() { return input_; }
  Breaches& breaches() { return breaches_; }
  std::uint64_t seed() const { return seed_; }
  int loads() const { return loads_; }
  long frames_off_map() const { return frames_off_map_; }

 private:
  busao::Engine engine_;
  QueuedInput input_;
  int map_;
  std::uint64_t seed_;
  int loads_ = 0;
  long frames_ = 0;
  long frames_off_map_ = 0;
  double rss_10min_ = -1;
  int max_on_board_ = 0;
  double driven_m_ = 0, top_kmh_ = 0;
  std::uint64_t digest_ = 14695981039346656037ull;
  Breaches breaches_;
};

int route_run(int map, double hours, std::uint64_t seed) {
  const auto wall = std::chrono::steady_clock::now();
  Soak soak(map, seed);
  busao::Autopilot::Settings settings;
  std::mt19937_64 random(seed);
  settings.cruise_kmh = std::uniform_real_distribution<float>(55, 70)(random);
  settings.loop = true;  // at the end of the road, back to its start
  busao::Autopilot pilot(soak.engine(), settings);
  soak.input().drive_with(&pilot);
  const double end = soak.game_time() + hours * 3600;
  while (soak.game_time() < end) soak.frame();
  soak.input().drive_with(nullptr);
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const int status = soak.report("route", wall_s);
  std::printf("  laps %d, stops served %d, stop button pressed %d times\n", pilot.laps(), pilot.stops_served(),
              pilot.presses());
  return status;
}

/// Keys, axes, taps and camera changes at random moments, all drawn from the seed.
int random_run(int map, double minutes, std::uint64_t seed) {
  const auto wall = std::chrono::steady_clock::now();
  Soak soak(map, seed);
  std::mt19937_64 random(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  // Every key but Escape (the pause menu would stop game time; its taps are tried below).
  std::vector<motor::Key> keys;
  for (int k = 1; k < static_cast<int>(motor::Key::Count); ++k)
    if (static_cast<motor::Key>(k) != motor::Key::Escape) keys.push_back(static_cast<motor::Key>(k));
  struct Held {
    motor::Key key;
    double until;
  };
  std::vector<Held> held;
  double next_action = 0, finger_up = -1;
  long paused_frames = 0;
  int resumes = 0;
  int key_presses = 0, axis_changes = 0, taps = 0, camera_changes = 0, unstuck = 0, put_back = 0;
  double standing = 0;  // s the bus has stood held
  const double end = soak.game_time() + minutes * 60;
  long frames = 0;
  while (soak.game_time() < end && frames < static_cast<long>(minutes * 60 / kFrame) * 4) {
    ++frames;
    const double t = soak.game_time();
    for (auto it = held.begin(); it != held.end();)
      if (it->until <= t) {
        soak.input().release(it->key);
        it = held.erase(it);
      } else {
        ++it;
      }
    if (finger_up >= 0 && t >= finger_up) {
      soak.input().pointer({motor::PointerEvent::Kind::Up, 1, {640, 360}});
      finger_up = -1;
    }
    if (t >= next_action) {
      next_action = t + uniform(0.2, 2.5);
      const int what = std::uniform_int_distribution<int>(0, 9)(random);
      if (what <= 3) {  // a key, tapped or held
        const motor::Key k = keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)];
        if (std::none_of(held.begin(), held.end(), [k](const Held& h) { return h.key == k; })) {
          soak.input().press(k);
          held.push_back({k, t + uniform(0.02, 3)});
          ++key_presses;
        }
      } else if (what <= 6) {  // the axes: mostly forward, so that the bus goes places
        soak.engine().input.set_axis(motor::Axis::Vertical, static_cast<float>(uniform(-0.6, 1)));
        soak.engine().input.set_axis(motor::Axis::Horizontal, static_cast<float>(uniform(-1, 1)));
        ++axis_changes;
      } else if (what <= 8) {  // a tap somewhere on the screen
        if (finger_up < 0) {
          const motor::Vec2 at{static_cast<float>(uniform(0, 1280)), static_cast<float>(uniform(0, 720))};
          soak.input().pointer({motor::PointerEvent::Kind::Down, 1, at});
          finger_up = t + uniform(0.05, 0.6);
          ++taps;
        }
      } else {  // the next camera
        soak.input().press(motor::Key::C);
        held.push_back({motor::Key::C, t + 0.05});
        ++camera_changes;
      }
    }
    // Random keys leave the bus held for long stretches (a door open, the parking
    // brake on, neutral), and random steering drives it into walls: after 15 s standing,
    // the player sorts it out (and presses "Reposicionar" when it is stuck) and drives on.
    if (motor::SceneObject* b = soak.bus())
      if (auto* drive = b->get_component<motor::BusDrive>()) {
        standing = std::abs(drive->speed_kmh()) < 1 ? standing + kFrame : 0;
        if (standing > 15) {
          const bool held_up =
              drive->door_brake_on() || drive->parking_brake || drive->selector() != motor::GearSelector::Drive;
          if (!held_up && soak.click("BotaoReposicionar")) ++put_back;
          drive->set_parking_brake(false);
          drive->select_drive();
          for (std::size_t i = 0; i < drive->doors.size() && i < 2; ++i)
            if (const motor::Animator* door = drive->doors[i].get())
              for (const motor::AnimBool& p : door->parameters)
                if (door->get_bool(p.name)) {
                  const motor::Key key = i == 0 ? motor::Key::Alpha7 : motor::Key::Alpha9;  // front, middle door
                  soak.input().press(key);
                  held.push_back({key, t + 0.05});
                  break;
                }
          standing = 0;
          ++unstuck;
        }
      }
    const double before = soak.game_time();
    soak.frame();
    // A tap may have paused the game or left the map: resume it as a player would.
    if (soak.game_time() == before) {
      if (++paused_frames % 60 == 0 && soak.click("Continuar")) ++resumes;
    }
    if (!soak.bus()) soak.load();
  }
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  const int status = soak.report("random", wall_s);
  std::printf("  %d keys, %d axis changes, %d taps, %d camera changes; standing bus set going %d times, %d of them put back\n",
              key_presses, axis_changes, taps, camera_changes, unstuck, put_back);
  std::printf("  frames with game time stopped %ld, resumed %d times, frames off the map %ld\n", paused_frames, resumes,
              soak.frames_off_map());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Busão soak: hours of headless driving with the game's invariants checked every frame"};
  int map = -1;
  double hours = 2, random_minutes = 30;
  std::uint64_t seed = 1;
  std::string only;
  app.add_option("--map", map, "map scene number 0-5 (default: every map for the route, map 0 for the random run)")
      ->check(CLI::Range(-1, 5));
  app.add_option("--hours", hours, "game hours of the route run per map")->check(CLI::PositiveNumber);
  app.add_option("--random-minutes", random_minutes, "game minutes of the random-input run")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "seed of the passengers, the autopilot's cruise and the random inputs");
  app.add_option("--only", only, "run only one of the two")->check(CLI::IsMember({"route", "random"}));
  CLI11_PARSE(app, argc, argv);

  int status = 0;
  if (only != "random")
    for (int m = map < 0 ? 0 : map; m <= (map < 0 ? 5 : map); ++m) status |= route_run(m, hours, seed);
  if (only != "route") status |= random_run(map < 0 ? 0 : map, random_minutes, seed);
  return status;
}
