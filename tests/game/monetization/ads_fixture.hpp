#pragma once
// A small world for the ad components: the real engine with an ad backend made from
// settings the test writes (the file's format, read by the real reader), scenes
// loaded through the real loader, a fixed frame time, and what the player would see:
// the labels' texts in order, the log, the overlay's buttons.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/engine.hpp"
#include "engine/ads/ad_backend.hpp"
#include "engine/ads/ad_overlay.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/monetization/ad_controller.hpp"
#include "game/monetization/anuncios_da_cena.hpp"
#include "game/monetization/controle_ads.hpp"
#include "game/monetization/menu_controller.hpp"
#include "game/monetization/monetization_manager.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {

constexpr double kFrame = 0.02;  // fixed frame time of these tests (s)

/// Settings as assets/settings/ads.json has them, quick enough for tests: loads are
/// answered after 0.1 s, videos last 1 s. `patch` changes any of it (JSON merge patch).
inline nlohmann::json ad_settings(const nlohmann::json& patch = nlohmann::json::object()) {
  nlohmann::json s = nlohmann::json::parse(R"({
    "backend": "local",
    "app_id": "app-teste", "banner_unit_id": "banner-teste", "interstitial_unit_id": "intersticial-teste",
    "rewarded_game_id": "jogo-teste",
    "placements": { "interstitial": "Interstitial", "coins": "moedas", "default": "video" },
    "network": { "fill_rate": 1, "load_latency": 0.1, "min_load_interval": 0, "retry_after": 0.5,
                 "failure_message": "sem anúncio" },
    "local": { "interstitial_close_delay": 0.5,
               "videos": { "Interstitial": { "length": 1, "skippable": true, "skip_after": 0.2 },
                           "moedas": { "length": 1, "skippable": true, "skip_after": 0.2 },
                           "Moedas": { "length": 1 },
                           "video": { "length": 1, "skippable": true, "skip_after": 0.2 } },
               "catalogue": [ { "title": "Rodoviário", "banner": "b.png", "picture": "p.png" } ] } })");
  s.merge_patch(patch);
  return s;
}

/// The texts each named label was given, in order.
struct LabelNotes : motor::WorldObserver {
  std::vector<std::pair<std::string, std::string>> notes;
  void note(std::string_view kind, const motor::SceneObject* o, std::string_view value) override {
    if (kind == "label" && o) notes.emplace_back(o->name(), std::string(value));
  }
  std::vector<std::string> of(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& [n, t] : notes)
      if (n == name) out.push_back(t);
    return out;
  }
};

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture() : engine(assets.root()) {
    AnunciosDaCena::forget_loaded_scenes();
    engine.world.add_observer(&labels);
    engine.world.log().set_quiet(true);
    engine.world.log().add_listener([this](const motor::LogLine& l) {
      if (l.level == motor::LogLevel::Error)
        errors.push_back(l.text);
      else if (l.text.rfind("scene loaded", 0) != 0)
        infos.push_back(l.text);
    });
    use_ads(ad_settings());
  }
  ~AdsFixture() override {
    engine.world.remove_observer(&labels);
    engine.world.clear();
  }

  /// Replaces the engine's ad backend by one made from these settings.
  void use_ads(const nlohmann::json& settings) {
    engine.ads.reset();
    engine.ads = motor::make_ad_backend(motor::parse_ad_settings(settings, "ads.json"));
    engine.ads->attach(engine.world);
  }
  motor::AdBackend& ads() { return *engine.ads; }

  /// The kept ad objects and a status label, as the anuncios template lays them out.
  static std::string ad_objects(bool publishing = true) {
    return std::string(R"({ "id": "ad", "name": "AdController", "tag": "Anuncios",
        "components": [ { "type": "AdController", "txtInfo": { "ref": "info" }, "publishingApp": )") +
           (publishing ? "true" : "false") + R"( }, { "type": "Canvas" } ],
        "children": [ { "id": "info", "name": "InfoAnuncio", "components": [ { "type": "Label", "text": "" } ] } ] },
      { "id": "mm", "name": "MonetizationManager", "components": [ { "type": "MonetizationManager" } ] },)";
  }
  /// A menu with the coin button and label and the interstitial button.
  static std::string menu_objects() {
    return R"({ "id": "menu", "name": "Menu", "components": [ { "type": "Canvas" } ], "children": [
        { "id": "coins", "name": "GanharMoedas", "components": [ { "type": "ControleADS", "textomoedas": { "ref": "texto" } } ],
          "children": [ { "id": "texto", "name": "TextoMoedas", "components": [ { "type": "Label", "text": "0" } ] } ] },
        { "id": "pausa", "name": "BotaoIntersticial",
          "components": [ { "type": "MenuController" },
                          { "type": "Button", "on_click": [ { "ref": "pausa", "component": "MenuController", "call": "OnInterstitialButtonClick" } ] } ] } ] },)";
  }

  /// Writes and loads a scene of these root objects (JSON, each followed by a comma).
  void load(const std::string& name, const std::string& objects) {
    assets.write("scenes/" + name + ".json",
                 R"({ "name": ")" + name + R"(", "objects": [)" + objects + R"({ "id": "fim", "name": "Fim" } ] })");
    engine.scenes.load_now(name);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
  /// Runs frames until `done` holds (false after `limit` seconds).
  template <class F>
  bool until(F done, double limit = 10) {
    for (int i = 0; i < static_cast<int>(limit / kFrame); ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  motor::SceneObject* object(const std::string& name) { return engine.world.find(name); }
  AdController& controller() { return *AdController::instance; }
  ControleADS& coins() { return *engine.world.find_component<ControleADS>(); }
  std::string info() { return object("InfoAnuncio")->get_component<motor::Label>()->get_text(); }
  std::string coin_label() { return object("TextoMoedas")->get_component<motor::Label>()->get_text(); }
  bool stage_open() {
    const motor::SceneObject* s = object(motor::kAdStageName);
    return s && s->active_in_hierarchy();
  }
  /// Clicks an overlay button as the script's click does; false when it cannot be clicked now.
  bool click(const std::string& name) {
    motor::SceneObject* o = object(name);
    if (!o) return false;
    auto* b = o->get_component<motor::Button>();
    return b && b->click();
  }

  // Declared before the engine, so that they outlive what it says while it shuts down.
  TempAssets assets;
  LabelNotes labels;
  std::vector<std::string> errors;
  std::vector<std::string> infos;
  Engine engine;
};

}  // namespace busao::testing
