/*
 * Turns the ad settings' JSON into an AdSettings value. read_ad_settings loads and parses the
 * text, and parse_ad_settings walks the sections with small typed readers. A missing key leaves
 * the default in place, while a wrong type or a number out of range throws, so the caller never
 * receives half-read settings. Keys that are not looked up are ignored. The check of placements
 * against videos comes last, as it needs the backend and both sections.
 */
#include "engine/ads/ad_settings.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace motor {

namespace {

using Json = nlohmann::json;

// Never returns, so callers can use a value right after their check. An empty key leaves out the
// key part; otherwise the text reads like: ads.json: key "network.seed": expected a number.
[[noreturn]] void fail(const std::string& shown, const std::string& key, const std::string& what) {
  throw std::runtime_error(shown + ": " + (key.empty() ? "" : "key \"" + key + "\": ") + what);
}

// The pointer leads into `j` and is valid only as long as that is. A key written as null counts as
// present, so the readers refuse it instead of keeping the default.
const Json* member(const Json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// `out` holds the default on entry and changes only when the key is there. `path` serves the error
// message alone and ends in a dot, or is empty at the top level.
void read_text(const Json& j, const char* key, std::string& out, const std::string& shown, const std::string& path) {
  if (const Json* v = member(j, key)) {
    if (!v->is_string()) fail(shown, path + key, "expected text");
    out = v->get<std::string>();
  }
}

// Both limits are allowed values, and whole numbers pass as well as fractions. `out` is written
// only after the range check.
void read_number(const Json& j, const char* key, double& out, double min, double max, const std::string& shown,
                 const std::string& path) {
  if (const Json* v = member(j, key)) {
    if (!v->is_number()) fail(shown, path + key, "expected a number");
    const double d = v->get<double>();
    if (d < min || d > max)
      fail(shown, path + key, "must lie in " + std::to_string(min) + " .. " + std::to_string(max));
    out = d;
  }
}

void read_bool(const Json& j, const char* key, bool& out, const std::string& shown, const std::string& path) {
  if (const Json* v = member(j, key)) {
    if (!v->is_boolean()) fail(shown, path + key, "expected true or false");
    out = v->get<bool>();
  }
}

constexpr double kLong = 3600;  // no delay of the ad backends is meant to be longer (s)

}  // namespace

// A role that is not configured gives the same empty text as a role with an empty id.
std::string AdConfig::placement(const std::string& role) const {
  auto it = placements.find(role);
  return it == placements.end() ? std::string() : it->second;
}

// Returns null for an unknown id. The pointer leads into the vector, so adding to `placements` can
// make it invalid.
const PlacementSettings* AdSettings::placement(const std::string& id) const {
  for (const auto& p : placements)
    if (p.id == id) return &p;
  return nullptr;
}

AdSettings parse_ad_settings(const Json& j, const std::string& shown) {
  if (!j.is_object()) fail(shown, "", "expected an object");
  AdSettings s;
  // A file that names no backend gets the local one.
  std::string backend = "local";
  read_text(j, "backend", backend, shown, "");
  if (backend == "local")
    s.backend = AdBackendKind::Local;
  else if (backend == "offline")
    s.backend = AdBackendKind::Offline;
  else
    fail(shown, "backend", "unknown backend \"" + backend + "\" (one of: local, offline)");

  read_text(j, "app_id", s.config.app_id, shown, "");
  read_text(j, "banner_unit_id", s.config.banner_unit_id, shown, "");
  read_text(j, "interstitial_unit_id", s.config.interstitial_unit_id, shown, "");
  read_text(j, "rewarded_game_id", s.config.rewarded_game_id, shown, "");
  if (const Json* p = member(j, "placements")) {
    if (!p->is_object()) fail(shown, "placements", "expected an object of role: placement id");
    for (const auto& [role, id] : p->items()) {
      if (!id.is_string()) fail(shown, "placements." + role, "expected text");
      s.config.placements[role] = id.get<std::string>();
    }
  }
  // Has to follow the loop that fills the roles; it stays empty when the file has no "default"
  // role.
  s.config.default_placement = s.config.placement("default");

  if (const Json* n = member(j, "network")) {
    if (!n->is_object()) fail(shown, "network", "expected an object");
    read_number(*n, "fill_rate", s.fill_rate, 0, 1, shown, "network.");
    read_number(*n, "load_latency", s.load_latency, 0, kLong, shown, "network.");
    read_number(*n, "min_load_interval", s.min_load_interval, 0, kLong, shown, "network.");
    read_number(*n, "retry_after", s.retry_after, 0, kLong, shown, "network.");
    if (const Json* m = member(*n, "failure_message")) {
      // Messages in the file replace the defaults rather than join them. An empty list is refused
      // below, so the list cannot end up empty through this key.
      s.failure_messages.clear();
      if (m->is_string()) {
        s.failure_messages.push_back(m->get<std::string>());
      } else if (m->is_array() && !m->empty()) {
        for (const auto& t : *m) {
          if (!t.is_string()) fail(shown, "network.failure_message", "expected text or a list of texts");
          s.failure_messages.push_back(t.get<std::string>());
        }
      } else {
        fail(shown, "network.failure_message", "expected text or a list of texts");
      }
    }
    // Read through a double, which holds every 32-bit whole number exactly. The upper limit keeps
    // the cast in range; a fraction is dropped, so 7.9 becomes 7.
    double seed = s.seed;
    read_number(*n, "seed", seed, 0, 4294967295.0, shown, "network.");
    s.seed = static_cast<std::uint32_t>(seed);
  }

  if (const Json* l = member(j, "local")) {
    if (!l->is_object()) fail(shown, "local", "expected an object");
    read_number(*l, "interstitial_close_delay", s.interstitial_close_delay, 0, kLong, shown, "local.");
    read_number(*l, "reference_height", s.reference_height, 100, 4000, shown, "local.");
    if (const Json* videos = member(*l, "videos")) {
      if (!videos->is_object()) fail(shown, "local.videos", "expected an object of placement id: settings");
      for (const auto& [id, v] : videos->items()) {
        const std::string path = "local.videos." + id + ".";
        // The path ends in a dot for the field readers; an error about the entry itself cuts it
        // off.
        if (!v.is_object()) fail(shown, path.substr(0, path.size() - 1), "expected an object");
        // A new object for each entry, so fields left out fall back to the defaults and not to the
        // previous video's values.
        PlacementSettings p;
        p.id = id;
        read_number(v, "length", p.length, 0.1, kLong, shown, path);
        read_bool(v, "skippable", p.skippable, shown, path);
        read_number(v, "skip_after", p.skip_after, 0, kLong, shown, path);
        s.placements.push_back(p);
      }
    }
    if (const Json* c = member(*l, "catalogue")) {
      if (!c->is_array()) fail(shown, "local.catalogue", "expected a list of house ads");
      // Counted by index so that an error can name the entry, as in local.catalogue[2].title.
      for (std::size_t i = 0; i < c->size(); ++i) {
        const Json& a = (*c)[i];
        const std::string path = "local.catalogue[" + std::to_string(i) + "].";
        if (!a.is_object()) fail(shown, path.substr(0, path.size() - 1), "expected an object");
        HouseAd h;
        read_text(a, "title", h.title, shown, path);
        read_text(a, "banner", h.banner, shown, path);
        read_text(a, "picture", h.picture, shown, path);
        s.catalogue.push_back(h);
      }
    }
  }
  // Only the local backend needs a video entry for each placement, so offline settings may leave
  // them out. A role with an empty id is accepted too.
  for (const auto& [role, id] : s.config.placements)
    if (!id.empty() && !s.placement(id) && s.backend == AdBackendKind::Local)
      fail(shown, "placements." + role, "placement \"" + id + "\" has no entry in local.videos");
  return s;
}

AdSettings read_ad_settings(const std::filesystem::path& file, const std::string& shown) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(shown + ": cannot read the file");
  std::stringstream text;
  text << in.rdbuf();
  Json j;
  try {
    j = Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    // The library's parse error is not a std::runtime_error; rethrown as one, it reaches the
    // caller like the other failures, with the file's name in front.
    throw std::runtime_error(shown + ": " + e.what());
  }
  return parse_ad_settings(j, shown);
}

}  // namespace motor
