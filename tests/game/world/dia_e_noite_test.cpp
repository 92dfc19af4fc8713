// The day and night cycle as a player sees it: the sun turning, the light and ambient
// following it, the cloud sphere over the bus and the night lights with the dusk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/renderer.hpp"
#include "game/world/dia_e_noite.hpp"
#include "tests/game/vehicle/vehicle_fixture.hpp"

namespace busao::testing {
namespace {

class DayAndNight : public VehicleWorld {
 protected:
  /// A sun pitched `pitch` degrees with DiaENoite, a main camera, the player, a street
  /// lamp, a block's windows and a daytime object.
  void load_sky(float pitch, const std::string& day_settings) {
    load(R"([
      { "id": "cam", "name": "Camera", "components": [ { "type": "Camera", "is_main": true } ] },
      { "id": "bus", "name": "Bus", "position": [10, 1, 5] },
      { "id": "poste", "name": "Poste", "components": [ { "type": "Light", "kind": "Point", "range": 12 } ] },
      { "id": "janelas", "name": "Janelas" },
      { "id": "dia", "name": "EnfeiteDoDia" },
      { "id": "sol", "name": "Sol", "rotation": [)" + std::to_string(pitch) + R"(, 30, 0],
        "components": [ { "type": "Light", "kind": "Directional", "color": [1, 0.9, 0.8, 1] },
                        { "type": "DiaENoite", "ConfigsDoDia": )" + day_settings + R"(,
                          "Jogador": { "ref": "bus" },
                          "LuzesNoite": [ { "ref": "poste", "component": "Light" } ],
                          "luzdospredios": [ { "ref": "janelas" } ],
                          "objetosdesligados": [ { "ref": "dia" } ] } ] } ])");
  }
  DiaENoite& sky() { return component<DiaENoite>("Sol"); }
  motor::RenderSettings& settings() { return engine.renderer.settings(); }
  float sun_intensity() { return component<motor::Light>("Sol").intensity; }
  bool night() {
    const bool lamp = component<motor::Light>("Poste").enabled();
    EXPECT_EQ(object("Janelas").active_self(), lamp);
    EXPECT_EQ(object("EnfeiteDoDia").active_self(), !lamp);
    return lamp;
  }
  float pitch() { return object("Sol").node().euler().x; }
};

TEST_F(DayAndNight, TheCloudSphereIsBuiltWideAndFlatAndFollowsThePlayer) {
  load_sky(40, "{}");
  motor::SceneObject& bola = object("EsferaNuvens");
  EXPECT_EQ(sky().Nuvens.bola.get(), &bola);
  EXPECT_EQ(bola.node().local_scale(), motor::Vec3(40000, 2000, 40000));
  auto* renderer = bola.get_component<motor::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_FALSE(renderer->cast_shadows);
  frame();
  EXPECT_EQ(component<motor::Camera>("Camera").far_clip, 2000.0f * 51);
  EXPECT_EQ(bola.node().position(), motor::Vec3(10, 1, 5));
  object("Bus").node().set_position({-300, 2, 900});
  frame();
  EXPECT_EQ(bola.node().position(), motor::Vec3(-300, 2, 900));
  object("Bus").remove();
  frame();
  frame();
  EXPECT_EQ(bola.node().position(), motor::Vec3(-300, 2, 900)) << "with the player gone the clouds stay";
}

/// Whether the ray from the origin along `d` meets the triangle a, b, c (either face).
bool ray_meets(motor::Vec3 d, motor::Vec3 a, motor::Vec3 b, motor::Vec3 c) {
  const motor::Vec3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  if (std::abs(det) < 1e-9f) return false;
  const motor::Vec3 t = -a;
  const float u = glm::dot(t, p) / det;
  const motor::Vec3 q = glm::cross(t, e1);
  const float v = glm::dot(d, q) / det;
  return u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f && glm::dot(e2, q) / det > 0;
}

TEST_F(DayAndNight, TheCloudSphereKeepsEveryTriangleAboveTheHorizonAndNoneWhollyUnderIt) {
  load_sky(40, "{}");
  const auto mesh = object("EsferaNuvens").get_component<motor::MeshHolder>()->shared_mesh();
  ASSERT_TRUE(mesh);
  const auto& pos = mesh->positions;
  const auto& idx = mesh->indices;
  ASSERT_FALSE(idx.empty());
  for (std::size_t i = 0; i < idx.size(); i += 3)
    EXPECT_GT(std::max({pos[idx[i]].y, pos[idx[i + 1]].y, pos[idx[i + 2]].y}), 0.0f) << "triangle " << i / 3;
  // Seen from the centre, every way above the horizon, down to a tenth of a degree,
  // still meets the sphere: the clouds lose no part of the sky.
  for (float elevation : {0.1f, 1.0f, 5.0f, 30.0f, 60.0f, 89.9f})
    for (int k = 0; k < 72; ++k) {
      const float up = glm::radians(elevation), round = glm::radians(k * 5.0f + 2.5f);
      const motor::Vec3 d{std::cos(up) * std::cos(round), std::sin(up), std::cos(up) * std::sin(round)};
      bool met = false;
      for (std::size_t i = 0; i < idx.size() && !met; i += 3) met = ray_meets(d, pos[idx[i]], pos[idx[i + 1]], pos[idx[i + 2]]);
      EXPECT_TRUE(met) << "elevation " << elevation << ", heading " << k * 5 + 2.5;
    }
}

TEST_F(DayAndNight, CloudValuesReachEveryShaderAsGlobals) {
  load_sky(40, "{}");
  frames(30);
  const auto& r = engine.renderer;
  EXPECT_NEAR(r.global_float("_velocidade"), engine.world.time().game_time * 5, 1e-3);
  EXPECT_FLOAT_EQ(r.global_float("_altura"), 17);
  EXPECT_FLOAT_EQ(r.global_float("_quantidade"), 0.2f);
  EXPECT_FLOAT_EQ(r.global_float("_claridade"), 9);
  EXPECT_FLOAT_EQ(r.global_float("_tamanhoNuvem"), 1 / 1.4f);
  EXPECT_FLOAT_EQ(r.global_float("_intensidade"), 30);
  EXPECT_FLOAT_EQ(r.global_float("_opacidadeHorizonte"), 50);
}

TEST_F(DayAndNight, BeforeTheFirstFrameTheSunLosesItsRollAndLightsPerPixel) {
  load(R"([ { "id": "sol", "name": "Sol", "rotation": [40, 30, 25],
              "components": [ { "type": "Light" }, { "type": "DiaENoite", "ConfigsDoDia": { "DuracaoDiaMin": 0 } } ] } ])");
  frame();
  const motor::Vec3 e = object("Sol").node().euler();
  EXPECT_NEAR(e.x, 40, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
  EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3);
  EXPECT_EQ(component<motor::Light>("Sol").render_mode, motor::LightRenderMode::ForcePixel);
  EXPECT_EQ(settings().ambient_mode, motor::AmbientMode::Flat);
}

TEST_F(DayAndNight, TheSunTurnsOnceInDuracaoDiaMinAndStandsStillAtZero) {
  struct Case {
    float minutes;
    float degrees_per_second;
  } cases[] = {{1, 6}, {60, 0.1f}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    load_sky(20, R"({ "DuracaoDiaMin": )" + std::to_string(c.minutes) + "}");
    frame();
    const float start = pitch();
    frames(60);
    EXPECT_NEAR(pitch() - start, c.degrees_per_second, 1e-3);
  }
}

// With a large VelocidadeInteracao every value reaches its target in one frame.
TEST_F(DayAndNight, TheLightTakesTheTargetsOfTheSunsPitch) {
  struct Case {
    float pitch;
    float ambient, reflection, sun;
    bool night;
  } cases[] = {
      {80, 80 / 90.0f + 0.15f, 80 / 90.0f + 0.1f, 0.5f + 80 / 360.0f, false},
      {45, 0.65f, 0.6f, 0.625f, false},
      {10, 10 / 90.0f + 0.15f, 10 / 90.0f + 0.1f, 0.5f + 10 / 360.0f, true},  // day, but dark enough for lamps
      {0, 0, 0, 0.01f, true},                                                // exactly horizontal is night
      {300, 0, 0, 0.01f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    settings().ambient_intensity = 1;
    settings().reflection_intensity = 1;
    load_sky(c.pitch, R"({ "DuracaoDiaMin": 0, "VelocidadeInteracao": 100 })");
    frame();
    EXPECT_NEAR(settings().ambient_intensity, c.ambient, 1e-4);
    EXPECT_NEAR(settings().reflection_intensity, c.reflection, 1e-4);
    EXPECT_NEAR(sun_intensity(), c.sun, 1e-4);
    EXPECT_EQ(night(), c.night);
  }
}

TEST_F(DayAndNight, ScalesOfTheDayMultiplyTheDayTargets) {
  load_sky(45, R"({ "DuracaoDiaMin": 0, "VelocidadeInteracao": 100, "IntensidadeLuzDia": 2,
                    "IntensidadeLuzAmbienteDia": 3, "ReflexosLuzDia": 4 })");
  frame();
  EXPECT_NEAR(settings().ambient_intensity, 3 * 0.5f + 0.15f, 1e-4);
  EXPECT_NEAR(settings().reflection_intensity, 4 * 0.5f + 0.1f, 1e-4);
  EXPECT_NEAR(sun_intensity(), 2 * 0.5f + 2 * 0.125f, 1e-4);
}

TEST_F(DayAndNight, TheAmbientColourIsTheSunsColourScaledByTheSmoothedFactor) {
  load_sky(45, R"({ "DuracaoDiaMin": 0 })");
  frame();
  // intensidadeCor starts at 45 / 90 and the day target is 0.5 too.
  EXPECT_NEAR(sky().color_factor(), 0.5f, 1e-5);
  const motor::Color c = settings().ambient_color;
  EXPECT_NEAR(c.r, 0.5f, 1e-5);
  EXPECT_NEAR(c.g, 0.45f, 1e-5);
  EXPECT_NEAR(c.b, 0.4f, 1e-5);
  EXPECT_NEAR(c.a, 0.5f, 1e-5);
}

TEST_F(DayAndNight, ASceneStartingAtNightFadesFromTheFullSunColourAtTheSlowRate) {
  load_sky(300, R"({ "DuracaoDiaMin": 0, "VelocidadeInteracao": 1 })");
  frame();
  // Clamped without the absolute value: 300 / 90 gives 1; then one slow step to 0.
  const float expected = 1 - static_cast<float>(kFrame) * 0.4f;
  EXPECT_NEAR(sky().color_factor(), expected, 1e-5);
  EXPECT_NEAR(settings().ambient_color.r, expected, 1e-5);
}

TEST_F(DayAndNight, AtDuskTheLightsComeOnOnceAndAtDawnGoOffEveryFrame) {
  // Frozen sun at 30 degrees: the ambient target is above the threshold.
  settings().ambient_intensity = 1;
  load_sky(30, R"({ "DuracaoDiaMin": 0, "VelocidadeInteracao": 1 })");
  frames(10);
  EXPECT_FALSE(night());
  // By day a lamp switched on by hand goes off again in the next frame.
  component<motor::Light>("Poste").set_enabled(true);
  frame();
  EXPECT_FALSE(component<motor::Light>("Poste").enabled());

  object("Sol").node().set_euler({10, 30, 0});  // dusk: the target falls to 0.26
  int frames_to_dark = 0;
  while (!sky().night_lights_on() && frames_to_dark < 1000) {
    frame();
    ++frames_to_dark;
    if (settings().ambient_intensity >= 0.4f) EXPECT_FALSE(night());
  }
  ASSERT_TRUE(sky().night_lights_on());
  EXPECT_LT(settings().ambient_intensity, 0.4f);
  EXPECT_TRUE(night()) << "on in the first frame below the threshold";
  // At night nothing switches again: a lamp put out by hand stays out.
  component<motor::Light>("Poste").set_enabled(false);
  frames(5);
  EXPECT_FALSE(component<motor::Light>("Poste").enabled());

  object("Sol").node().set_euler({60, 30, 0});  // morning
  while (settings().ambient_intensity < 0.4f) frame();
  EXPECT_FALSE(night());
  EXPECT_FALSE(sky().night_lights_on());
}

TEST_F(DayAndNight, AnAmbientHoveringAtTheThresholdSwitchesInSuccessiveFrames) {
  // 22.5 degrees puts the ambient target on the threshold itself: no hysteresis.
  load_sky(22.5f, R"({ "DuracaoDiaMin": 0, "VelocidadeInteracao": 1 })");
  frame();
  for (int i = 0; i < 6; ++i) {
    const bool below = i % 2 == 0;
    settings().ambient_intensity = below ? 0.39f : 0.41f;
    frame();
    EXPECT_EQ(night(), below) << "frame " << i;
  }
}

}  // namespace
}  // namespace busao::testing
