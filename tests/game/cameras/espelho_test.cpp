// Mirrors capture their camera's picture once per frame; the minimap follows the player.
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "game/cameras/espelho.hpp"
#include "game/cameras/minimapcamera.hpp"
#include "tests/game/cameras/rig_fixture.hpp"

namespace busao::testing {
namespace {

using motor::Vec3;

/// A mirror camera drawing red under a main camera drawing blue, a glass showing
/// the mirror's picture and a second surface sharing the glass's material.
class MirrorTest : public RigFixture {
 protected:
  void SetUp() override {
    // The material file must exist before load() reads the scene that refers to it.
    assets.write("materials/vidro.json", R"({ "double_sided": true })");
    // Both surfaces get the same text and so name the same material asset, which is what lets a
    // test see whether changing one affects the other.
    const std::string glass = R"({ "type": "MeshHolder", "primitive": "plane" },
        { "type": "MeshRenderer", "materials": [ { "asset": "materials/vidro.json" } ] })";
    // The main camera's depth 0 puts it after the mirror camera at -1, so its blue covers the
    // mirror's red by the end of the frame. A capture taken too late would therefore be blue.
    load({{"principal", "parada", {0, 2, -6}, {}, true, 1, true, "",
           R"({ "type": "Camera", "depth": 0, "clear": "Color", "background": [0, 0, 1] })"}},
         "",
         R"({ "id": "espelho", "name": "CameraEspelho", "position": [0, 2, 1], "rotation": [0, 180, 0],
              "components": [ )" + mirror_cameras + R"(
                              { "type": "Espelho", "display": { "ref": "vidro" } } ] },
            { "id": "vidro", "name": "Vidro", "components": [ )" + glass + R"( ] },
            { "id": "outro", "name": "Outro", "components": [ )" + glass + R"( ] },)");
  }
  // Spliced into the scene by SetUp(), which runs after the constructors, so a derived fixture can
  // extend this text in its own constructor.
  std::string mirror_cameras = R"({ "type": "Camera", "depth": -1, "clear": "Color", "background": [1, 0, 0] },)";

  Espelho& mirror() { return *object("CameraEspelho").get_component<Espelho>(); }
  motor::Material& glass() { return object("Vidro").get_component<motor::MeshRenderer>()->material(); }
};

TEST_F(MirrorTest, CapturesTheMirrorCamerasPictureRightAfterItDraws) {
  frames(1);
  ASSERT_NE(mirror().textura(), nullptr);
  const motor::Texture& t = *mirror().textura();
  EXPECT_EQ(t.width(), 1280);
  EXPECT_EQ(t.height(), 720);
  EXPECT_EQ(t.pixel(0, 0), (motor::Color{1, 0, 0, 1})) << "the mirror's own picture, not the main camera's";
  // The corner opposite (0, 0) is red as well, so the picture fills the full 1280 x 720 texture.
  EXPECT_EQ(t.pixel(1279, 719), (motor::Color{1, 0, 0, 1}));
  EXPECT_EQ(glass().main_texture, mirror().textura());
  // Outro is asked for its shared material, so a capture written into the common asset instead of
  // the glass's own material would show here.
  EXPECT_EQ(object("Outro").get_component<motor::MeshRenderer>()->shared_material()->main_texture, nullptr)
      << "the shared material is left alone";
}

TEST_F(MirrorTest, CapturesOncePerFrameAndMakesNoNewTextureWhileTheSizeStays) {
  frames(1);
  const auto first = mirror().textura();
  // Read after the first capture, so the three later frames account for exactly three more
  // revisions, while the capture count includes the first and reaches 4.
  const auto revision = first->revision();
  frames(3);
  EXPECT_EQ(mirror().capturas(), 4);
  EXPECT_EQ(mirror().textura(), first);
  EXPECT_EQ(first->revision(), revision + 3) << "applied after each capture";
}

class MirrorDrawnTwice : public MirrorTest {
 protected:
  MirrorDrawnTwice() {
    // A second camera on the same object, drawing green at -0.5, between the mirror's -1 and the
    // main camera's 0. Capturing after this one would give green.
    mirror_cameras += R"({ "type": "Camera", "depth": -0.5, "clear": "Color", "background": [0, 1, 0] },)";
  }
};

TEST_F(MirrorDrawnTwice, ACameraThatDrawsTwiceInAFrameGivesOneCapture) {
  frames(2);
  // Two frames hold four drawings by the mirror's object, yet give two captures.
  EXPECT_EQ(mirror().capturas(), 2);
  EXPECT_EQ(mirror().textura()->pixel(5, 5), (motor::Color{1, 0, 0, 1})) << "the first drawing of the frame";
}

TEST_F(MirrorTest, AResizeMakesANewTextureAndReleasesTheOld) {
  frames(1);
  // Keeping this handle lets the test ask the old texture whether it is still valid once the
  // mirror has replaced it.
  const auto old = mirror().textura();
  // The size changes between frames, and the next capture is what notices it and makes the 640 x
  // 360 texture.
  renderer.set_screen({640, 360}, false);
  frames(1);
  ASSERT_NE(mirror().textura(), old);
  EXPECT_EQ(mirror().textura()->width(), 640);
  EXPECT_EQ(mirror().textura()->height(), 360);
  EXPECT_FALSE(old->valid()) << "released";
  EXPECT_EQ(glass().main_texture, mirror().textura());
}

TEST_F(MirrorTest, AMirrorWhoseCameraIsOffKeepsTheLastPicture) {
  frames(1);
  const auto last = mirror().textura();
  // Switches off the camera and the Espelho together, so going inactive must not release the
  // texture: the glass still shows it.
  object("CameraEspelho").set_active(false);
  frames(3);
  EXPECT_EQ(mirror().capturas(), 1);
  EXPECT_EQ(glass().main_texture, last);
  EXPECT_TRUE(last->valid());
}

/// A shown main camera at the origin looking along +z, a mirror camera drawing red
/// into the top-left quarter of the screen, and its glass 10 m ahead.
class MirrorSeenTest : public RigFixture {
 protected:
  void SetUp() override {
    // The rig gets no entries, so nothing else chooses or moves the shown camera and look() alone
    // decides what is in view. The glass's -90 about x turns the plane's upward face towards the
    // origin, where that camera stands.
    load({}, "",
         R"({ "id": "principal", "name": "Principal", "components": [
                { "type": "Camera", "is_main": true, "clear": "Color", "background": [0, 0, 1] } ] },
            { "id": "espelho", "name": "CameraEspelho", "position": [0, 2, 1], "rotation": [0, 180, 0],
              "components": [
                { "type": "Camera", "depth": -1, "clear": "Color", "background": [1, 0, 0],
                  "viewport": { "x": 0, "y": 0, "width": 0.25, "height": 0.5 }, "shadows": false },
                { "type": "Espelho", "display": { "ref": "vidro" } } ] },
            { "id": "vidro", "name": "Vidro", "position": [0, 0, 10], "rotation": [-90, 0, 0], "scale": [0.05, 1, 0.03],
              "components": [ { "type": "MeshHolder", "primitive": "plane" }, { "type": "MeshRenderer" } ] },)");
  }
  Espelho& mirror() { return *object("CameraEspelho").get_component<Espelho>(); }
  motor::Material& glass() { return object("Vidro").get_component<motor::MeshRenderer>()->material(); }
  // Yaw 0 faces the glass on +z, 90 faces +x and 180 faces away from it.
  void look(float yaw) { object("Principal").node().set_euler({0, yaw, 0}); }
};

TEST_F(MirrorSeenTest, TheMirrorCameraDrawsOnlyWhileItsGlassCanBeSeen) {
  frames(1);
  ASSERT_EQ(mirror().capturas(), 1);
  const auto shown = mirror().textura();
  look(180);  // the glass is behind the shown camera now
  // Several frames pass, so a mirror that merely skipped one frame and then drew again would be
  // caught.
  frames(3);
  EXPECT_EQ(mirror().capturas(), 1) << "no picture for a glass nobody sees";
  EXPECT_EQ(glass().main_texture, shown) << "the glass keeps its last picture";
  look(90);  // side on: still out of view
  frames(1);
  EXPECT_EQ(mirror().capturas(), 1);
  look(0);
  frames(2);
  // The four frames out of view added nothing: one capture at the start plus two now makes 3.
  EXPECT_EQ(mirror().capturas(), 3);
  EXPECT_EQ(mirror().textura(), shown) << "the same texture while the screen keeps its size";
}

TEST_F(MirrorSeenTest, AOneSidedGlassSeenFromBehindIsNotSeen) {
  frames(1);
  ASSERT_EQ(mirror().capturas(), 1);
  // Turned away from the shown camera (its plane faces +z, away from the origin).
  object("Vidro").node().set_euler({90, 0, 0});
  // The glass is still straight ahead and just as large, so only the direction it faces can stop
  // the capture.
  frames(2);
  EXPECT_EQ(mirror().capturas(), 1);
  // Changed on the live material, with the glass still turned away; the next frame must take the
  // new value into account.
  glass().double_sided = true;
  frames(1);
  EXPECT_EQ(mirror().capturas(), 2) << "both faces drawn: seen from either side";
}

TEST_F(MirrorSeenTest, AGlassTooSmallOnTheScreenIsNotWorthAPicture) {
  frames(1);
  ASSERT_EQ(mirror().capturas(), 1);
  // 0.5 x 0.3 m at 10 m is about 20 pixels across at 720 lines; at 100 m, 2.
  object("Vidro").node().set_position({0, 0, 100});
  frames(2);
  EXPECT_EQ(mirror().capturas(), 1);
  object("Vidro").node().set_position({0, 0, 10});
  // Coming back into range resumes on the next frame, and the two distant frames are not made up
  // for: 1 + 1 = 2.
  frames(1);
  EXPECT_EQ(mirror().capturas(), 2);
}

TEST_F(MirrorSeenTest, AMirrorNotYetSeenMakesNoPictureUntilTheFrameItsGlassComesIntoView) {
  // Turned away before any frame has run, so the mirror has no earlier picture to fall back on.
  look(180);
  frames(3);
  EXPECT_EQ(mirror().capturas(), 0) << "a screen-sized texture nobody looks at is not made";
  EXPECT_EQ(mirror().textura(), nullptr);
  EXPECT_EQ(glass().main_texture, nullptr) << "the glass shows its own material meanwhile";
  look(0);
  frames(1);
  // The mirror camera draws before the main one, so whether the glass is visible has to be settled
  // ahead of both. Relying on what the previous frame showed would make this picture one frame
  // late.
  EXPECT_EQ(mirror().capturas(), 1) << "drawn in the very frame the glass is first seen";
  ASSERT_NE(mirror().textura(), nullptr);
  EXPECT_EQ(glass().main_texture, mirror().textura());
  EXPECT_EQ(mirror().textura()->width(), 1280);
}

TEST_F(MirrorSeenTest, TheGlassShowsThePartOfTheScreenTheMirrorCameraDrewInto) {
  frames(1);
  // The rectangle is the mirror camera's viewport as fractions of the screen: x, y, width, height.
  // Here 0.25 by 0.5 of 1280 x 720 is the top-left 320 x 360 pixels, and without it the glass
  // would show the entire capture.
  const motor::Vec4 rect = glass().texture_rect;
  EXPECT_FLOAT_EQ(rect.x, 0);
  EXPECT_FLOAT_EQ(rect.y, 0);
  EXPECT_FLOAT_EQ(rect.z, 0.25f);
  EXPECT_FLOAT_EQ(rect.w, 0.5f);
  const motor::Texture& t = *mirror().textura();
  EXPECT_EQ(t.width(), 1280) << "the capture still has the screen's size";
  EXPECT_EQ(t.height(), 720);
}

TEST_F(MirrorSeenTest, TheHeadlessCaptureMakesNoPixelsUntilTheyAreRead) {
  frames(3);
  const motor::Texture& t = *mirror().textura();
  // Must come before any pixel() call, since reading a pixel is what fills them in.
  EXPECT_FALSE(t.has_cpu_pixels()) << "nothing asked for them yet";
  // The point (100, 100) lies inside the 320 x 360 pixels the mirror drew, so red is expected.
  EXPECT_EQ(t.pixel(100, 100), (motor::Color{1, 0, 0, 1})) << "filled on demand with the mirror's picture";
  EXPECT_TRUE(t.has_cpu_pixels());
}

TEST_F(RigFixture, TheMinimapStandsAboveThePlayerAtItsOwnHeightAndTurnsWithIt) {
  load({}, "",
       R"({ "id": "mapa", "name": "Mapa", "position": [0, 100, 0],
            "components": [ { "type": "Camera" }, { "type": "Minimapcamera", "player": { "ref": "bus" } } ] },)");
  bus().node().set_position({10, 0, 20});
  bus().node().set_euler({0, 45, 0});
  frames(1);
  motor::Node& mapa = object("Mapa").node();
  // x and z come from the player while y stays at the map's own 100. The pitch is fixed at 90 and
  // only the yaw follows, here 45.
  EXPECT_TRUE(motor::nearly_equal(mapa.position(), {10, 100, 20}, 1e-4f));
  EXPECT_TRUE(motor::nearly_equal(mapa.euler(), {90, 45, 0}, 1e-3f));
  EXPECT_TRUE(motor::nearly_equal(mapa.forward(), {0, -1, 0}, 1e-4f)) << "straight down";
  // The player also rises to 3 this time, which must not lift the map.
  bus().node().set_position({-5, 3, 0});
  bus().node().set_euler({0, 300, 0});
  frames(1);
  EXPECT_TRUE(motor::nearly_equal(mapa.position(), {-5, 100, 0}, 1e-4f)) << "follows each frame";
  EXPECT_NEAR(mapa.euler().y, 300, 1e-3f);
}

TEST_F(RigFixture, TheMinimapLeavesOutWhatIsTooSmallToShowUnlessItsSceneSaysOtherwise) {
  // The two maps differ only in that the second sets smallest_drawn_pixels itself. The component
  // fills in its own limit for the first and has to leave the 0.5 of the second alone.
  load({}, "",
       R"({ "id": "mapa", "name": "Mapa", "position": [0, 100, 0],
            "components": [ { "type": "Camera" }, { "type": "Minimapcamera", "player": { "ref": "bus" } } ] },
          { "id": "mapa_fino", "name": "MapaFino", "position": [0, 100, 0],
            "components": [ { "type": "Camera", "smallest_drawn_pixels": 0.5 },
                            { "type": "Minimapcamera", "player": { "ref": "bus" } } ] },)");
  frames(1);
  EXPECT_EQ(object("Mapa").get_component<motor::Camera>()->smallest_drawn_pixels, Minimapcamera::kMenorRaioDesenhado);
  EXPECT_EQ(object("MapaFino").get_component<motor::Camera>()->smallest_drawn_pixels, 0.5f);
}

}  // namespace
}  // namespace busao::testing
