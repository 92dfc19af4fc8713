/*
 * Checks that scene JSON built from C++ member pointers matches what the engine reads. The first
 * test looks at the JSON itself: type names, field names and number formatting. The second goes
 * the whole way round, writing a generated scene to a temporary folder, loading it through a real
 * engine and inspecting the live components. References between objects are written as ids and
 * must arrive as working links.
 */
#include "tools/common/scene_json.hpp"

#include <gtest/gtest.h>

#include "app/engine.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/render/light.hpp"
#include "engine/ui/button.hpp"
#include "tests/support/temp_assets.hpp"

namespace tools {
namespace {

TEST(SceneJson, AComponentIsNamedByTheCatalogAndItsFieldsByTheirDeclarations) {
  const busao::Engine engine;
  const motor::Catalog& catalog = engine.catalog;
  const SceneJson light = component<motor::Light>(catalog)
                              .set(&motor::Light::kind, motor::LightKind::Spot)
                              .set(&motor::Light::range, 45)
                              .set(&motor::Light::color, {0.86f, 1, 1, 1});
  // The exact text is compared, so fields must keep the order in which they were set, the whole
  // number 45 must be written as 45.0, and the float 0.86 must not grow the extra digits of a
  // conversion to double.
  EXPECT_EQ(light.dump(), R"({"type":"Light","kind":"Spot","range":45.0,"color":[0.86,1.0,1.0,1.0]})");
  // A base class's field, and a record written whole.
  const SceneJson box = component<motor::BoxCollider>(catalog).set(&motor::BoxCollider::center, {0, 1, 0});
  EXPECT_TRUE(box.contains("center"));
  motor::BrakeSettings brakes;
  brakes.parking_torque_nm = 1234;
  const SceneJson drive = component<motor::BusDrive>(catalog).set(&motor::BusDrive::brakes, brakes);
  EXPECT_EQ(drive["brakes"]["parking_torque_nm"], 1234.0);
  // Counted from the type's description at compile time, so the check follows when a brake setting
  // is added. Only one field was changed above, yet the defaults are written as well.
  constexpr std::size_t kBrakeFields =
      boost::mp11::mp_size<boost::describe::describe_members<motor::BrakeSettings, boost::describe::mod_public>>::value;
  EXPECT_EQ(drive["brakes"].size(), kBrakeFields) << "a record is written whole";
}

TEST(SceneJson, WhatAGeneratorWritesLoadsBackAsItWasSet) {
  busao::testing::TempAssets scene;
  // The engine uses the real assets, where the horn sound is looked up, while the scene comes from
  // the temporary folder by its full path.
  busao::Engine engine(BUSAO_SOURCE_ASSETS);
  engine.world.log().set_quiet(true);
  const motor::Catalog& catalog = engine.catalog;
  const SceneObjectJson horn{
      .id = "buzina",
      .name = "Buzina",
      .position = glm::vec3(0, 1, 2),
      .components = {component<motor::AudioPlayer>(catalog)
                         .asset(&motor::AudioPlayer::clip, "sounds/horn.wav")
                         .set(&motor::AudioPlayer::loop, true)}};
  // The horn is given by the id of the object that holds it; loading has to turn that into a
  // pointer to the AudioPlayer there.
  const SceneObjectJson drive{.id = "onibus",
                              .name = "Onibus",
                              .components = {component<motor::BusDrive>(catalog)
                                                 .component_ref(&motor::BusDrive::horn_sound, "buzina")
                                                 .set(&motor::BusDrive::parking_brake, true)}};
  const SceneObjectJson button{.id = "botao",
                               .name = "Botao",
                               .components = {component<motor::Button>(catalog).bind(
                                   &motor::Button::on_click, "onibus", &motor::BusDrive::sound_horn)}};
  scene.write("scenes/gerada.json", SceneJson{{"objects", {horn, drive, button}}}.dump(1));
  engine.scenes.load_now((scene.root() / "scenes/gerada.json").string());

  motor::SceneObject* bus = engine.world.find("Onibus");
  ASSERT_NE(bus, nullptr);
  const auto* d = bus->get_component<motor::BusDrive>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->parking_brake);
  ASSERT_TRUE(d->horn_sound);
  // Reaching the horn's name, loop flag and position through the drive shows that the reference
  // leads to the loaded object itself.
  EXPECT_EQ(d->horn_sound->object().name(), "Buzina");
  EXPECT_TRUE(d->horn_sound->loop);
  EXPECT_EQ(d->horn_sound->object().node().position(), motor::Vec3(0, 1, 2));
  const auto* b = engine.world.find("Botao")->get_component<motor::Button>();
  ASSERT_EQ(b->on_click.size(), 1u);
  // The binding is checked by its description, which must name the method to call; the click
  // itself is not fired.
  EXPECT_NE(b->on_click[0].description.find("sound_horn"), std::string::npos) << b->on_click[0].description;
}

}  // namespace
}  // namespace tools
