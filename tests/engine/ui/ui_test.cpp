#include <gtest/gtest.h>

#include "app/engine_services.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/support/recorder.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

using motor::UiBox;
using motor::Vec2;

struct PlaceCase {
  const char* what;
  Vec2 anchor_min, anchor_max, pivot, offset, size;
  UiBox expected;
};

TEST(UiRect, PlacesByAnchorsPivotOffsetAndSize) {
  const UiBox parent{{100, 50}, {400, 200}};
  const PlaceCase cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {{280, 140}, {40, 20}}},
      {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {40, 20}, {{110, 55}, {40, 20}}},
      {"bottom-right, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {40, 20}, {{450, 225}, {40, 20}}},
      {"stretch fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, parent},
      {"stretch with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {{110, 55}, {380, 190}}},
      {"bar across the bottom", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {{100, 220}, {400, 30}}},
  };
  for (const auto& c : cases) {
    const UiBox got = motor::place_rect(parent, c.anchor_min, c.anchor_max, c.pivot, c.offset, c.size);
    EXPECT_EQ(got, c.expected) << c.what << ": got " << got.min.x << "," << got.min.y << " " << got.size.x << "x"
                               << got.size.y;
  }
}

TEST(Canvas, ScalesBetweenFittingWidthAndHeight) {
  motor::Canvas canvas;
  canvas.reference_resolution = {1280, 720};
  struct Case {
    Vec2 screen;
    float match, expected;
  };
  const Case cases[] = {{{2560, 1440}, 0.5f, 2.0f}, {{2560, 720}, 0.0f, 2.0f}, {{2560, 720}, 1.0f, 1.0f},
                        {{2560, 720}, 0.5f, 1.41421356f}, {{640, 360}, 0.3f, 0.5f}};
  for (const auto& c : cases) {
    canvas.match = c.match;
    EXPECT_NEAR(canvas.scale_for(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  canvas.scale_with_screen = false;
  EXPECT_EQ(canvas.scale_for({2560, 1440}), 1.0f);
}

TEST(ImageFill, ShowsTheLeftPartOfItsRect) {
  motor::Image image;
  const UiBox rect{{10, 10}, {200, 20}};
  EXPECT_EQ(image.filled_part(rect), rect) << "not filled: whole";
  image.filled = true;
  for (auto [amount, width] : {std::pair{0.25f, 50.0f}, {0.0f, 0.0f}, {1.0f, 200.0f}, {1.7f, 200.0f}, {-1.0f, 0.0f}}) {
    image.fill_amount = amount;
    EXPECT_EQ(image.filled_part(rect), (UiBox{{10, 10}, {width, 20}})) << amount;
  }
}

TEST(ImageAtlas, DrawsItsCellAndFillsWithinIt) {
  struct Case {
    const char* what;
    int columns, rows, cell;
    bool filled;
    float amount;
    UiBox uv;
  };
  const Case cases[] = {
      {"no atlas: the whole texture", 1, 1, 0, false, 1, {{0, 0}, {1, 1}}},
      {"first cell of 8 x 4", 8, 4, 0, false, 1, {{0, 0}, {0.125f, 0.25f}}},
      {"cells count row by row", 8, 4, 9, false, 1, {{0.125f, 0.25f}, {0.125f, 0.25f}}},
      {"the last cell", 8, 4, 31, false, 1, {{0.875f, 0.75f}, {0.125f, 0.25f}}},
      {"a fill takes the cell's left part", 4, 2, 5, true, 0.5f, {{0.25f, 0.5f}, {0.125f, 0.5f}}},
      {"a cell past the grid draws the whole texture", 8, 4, 32, false, 1, {{0, 0}, {1, 1}}},
      {"a negative cell too", 8, 4, -1, false, 1, {{0, 0}, {1, 1}}},
      {"so does an empty grid", 0, 4, 0, false, 1, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    motor::Image image;
    image.atlas_columns = c.columns;
    image.atlas_rows = c.rows;
    image.atlas_cell = c.cell;
    image.filled = c.filled;
    image.fill_amount = c.amount;
    const UiBox uv = image.texture_part();
    EXPECT_NEAR(uv.min.x, c.uv.min.x, 1e-6f) << c.what;
    EXPECT_NEAR(uv.min.y, c.uv.min.y, 1e-6f) << c.what;
    EXPECT_NEAR(uv.size.x, c.uv.size.x, 1e-6f) << c.what;
    EXPECT_NEAR(uv.size.y, c.uv.size.y, 1e-6f) << c.what;
  }
}

struct Notes : motor::WorldObserver {
  std::vector<std::string> labels;
  void note(std::string_view kind, const motor::SceneObject* o, std::string_view value) override {
    if (kind == "label") labels.push_back(o->name() + "=" + std::string(value));
  }
};

// Pointer events for the next poll, the way a platform backend delivers them.
struct QueuedPointer : motor::InputBackend {
  std::vector<motor::PointerEvent> events;
  void poll(motor::Input& input) override {
    for (const auto& e : events) input.pointer(e);
    events.clear();
  }
};

// A small HUD built in code: canvas, panel, a button with a label, a second button.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    engine.world.open_scene("ui", -1);
    engine.world.add_observer(&notes);
    canvas_object = &engine.world.create_object("Canvas");
    canvas = &canvas_object->add_component<motor::Canvas>();
    panel = &engine.world.create_object("Painel", canvas_object);
    rect(*panel, {0, 0}, {1, 1}, {0, 0}, {-40, -40});  // 20 in from each edge
    button_object = &engine.world.create_object("Botao", panel);
    rect(*button_object, {1, 1}, {1, 1}, {-20, -20}, {200, 80}).pivot = {1, 1};
    button = &button_object->add_component<motor::Button>();
    auto& text = engine.world.create_object("Texto", button_object);
    label = &text.add_component<motor::Label>();
    engine.ui.set_screen_size({1280, 720});
    engine.input.set_backend(&pointer);
  }
  ~UiFixture() override {
    engine.world.remove_observer(&notes);
    engine.input.set_backend(nullptr);
  }
  motor::UiRect& rect(motor::SceneObject& o, Vec2 amin, Vec2 amax, Vec2 offset, Vec2 size) {
    auto& r = o.add_component<motor::UiRect>();
    r.anchor_min = amin;
    r.anchor_max = amax;
    r.offset = offset;
    r.size = size;
    return r;
  }
  void tap(Vec2 at) {
    pointer.events.push_back({motor::PointerEvent::Kind::Down, 0, at});
    pointer.events.push_back({motor::PointerEvent::Kind::Up, 0, at});
  }
  int clicks_after_frame() {
    engine.world.run_frame(1.0 / 60);
    return button->click_count();
  }

  TempAssets assets;
  EngineServices engine;
  Notes notes;
  QueuedPointer pointer;
  motor::SceneObject* canvas_object = nullptr;
  motor::Canvas* canvas = nullptr;
  motor::SceneObject* panel = nullptr;
  motor::SceneObject* button_object = nullptr;
  motor::Button* button = nullptr;
  motor::Label* label = nullptr;
};

TEST_F(UiFixture, LayoutGivesScreenRectsInDrawOrderAndScales) {
  auto layout = motor::layout_canvas(*canvas, {2560, 1440});
  ASSERT_EQ(layout.elements.size(), 4u);
  EXPECT_EQ(layout.scale, 2.0f);
  EXPECT_EQ(layout.elements[0].object, canvas_object);
  EXPECT_EQ(layout.elements[0].screen, (UiBox{{0, 0}, {2560, 1440}}));
  EXPECT_EQ(layout.elements[1].screen, (UiBox{{40, 40}, {2480, 1360}}));
  // Button: bottom-right of the panel, 20 units in, 200x80 units.
  EXPECT_EQ(layout.elements[2].screen, (UiBox{{2520 - 40 - 400, 1400 - 40 - 160}, {400, 160}}));
  EXPECT_EQ(layout.elements[3].screen, layout.elements[2].screen) << "no UiRect: fills the parent";
  EXPECT_EQ(layout.elements[3].depth, 3);

  button_object->set_active(false);
  EXPECT_EQ(motor::layout_canvas(*canvas, {2560, 1440}).elements.size(), 2u) << "hidden subtree left out";
  auto all = motor::layout_canvas(*canvas, {2560, 1440}, true);
  ASSERT_EQ(all.elements.size(), 4u);
  EXPECT_FALSE(all.elements[2].shown);
}

void expect_near(Vec2 got, Vec2 expected, const char* what) {
  EXPECT_NEAR(got.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(got.y, expected.y, 0.01f) << what;
}

TEST_F(UiFixture, RotationTurnsAnElementAboutItsPivotAndItsChildrenWithIt) {
  const auto unturned = motor::layout_canvas(*canvas, {2560, 1440});
  panel->get_component<motor::UiRect>()->rotation = 90;
  button_object->get_component<motor::UiRect>()->rotation = 30;
  const auto layout = motor::layout_canvas(*canvas, {2560, 1440});
  ASSERT_EQ(layout.elements.size(), 4u);
  for (std::size_t i = 0; i < layout.elements.size(); ++i)
    EXPECT_EQ(layout.elements[i].screen, unturned.elements[i].screen) << "the unturned rectangles stay: " << i;
  const motor::LaidOutElement &root = layout.elements[0], &p = layout.elements[1], &b = layout.elements[2],
                              &l = layout.elements[3];
  EXPECT_EQ(root.rotation, 0);
  expect_near(root.drawn({100, 50}), {100, 50}, "the canvas itself never turns");

  // The panel turns a quarter clockwise about its centre (1280, 720): its top-left
  // corner swings up and to the right, its right edge's middle goes to the bottom.
  EXPECT_EQ(p.rotation, 90);
  expect_near(p.pivot, {1280, 720}, "panel pivot");
  expect_near(p.drawn(p.pivot), {1280, 720}, "the pivot stays put");
  expect_near(p.drawn({40, 40}), {1960, -520}, "panel top-left");
  expect_near(p.drawn({2520, 720}), {1280, 1960}, "panel right middle");

  // The button (pivot at its bottom-right, 2480,1360) rides the panel's turn and adds its own.
  EXPECT_EQ(b.rotation, 120);
  expect_near(b.pivot, {2480, 1360}, "button pivot");
  expect_near(b.drawn_pivot, {640, 1920}, "the panel's turn carries the button's pivot");
  // Its centre: turned 30° about its pivot to (2346.795, 1190.718), then the panel's 90°.
  expect_near(b.drawn(b.screen.center()), {809.282f, 1786.795f}, "button centre");
  EXPECT_EQ(l.rotation, 120) << "a child without a UiRect turns with its parent";
  expect_near(l.drawn(l.screen.center()), {809.282f, 1786.795f}, "label centre");

  expect_near(motor::turn_clockwise({10, 0}, 90), {0, 10}, "right turns to down: clockwise on screen");
  expect_near(motor::turn_clockwise({10, 0}, -90), {0, -10}, "negative turns anticlockwise");
}

TEST_F(UiFixture, LabelChangesGoToTheObserversOnce) {
  label->set_text("Embarque");
  label->set_text("Embarque");
  label->set_text("Ônibus Lotado");
  EXPECT_EQ(notes.labels, (std::vector<std::string>{"Texto=Embarque", "Texto=Ônibus Lotado"}));
  EXPECT_EQ(label->get_text(), "Ônibus Lotado");
}

TEST_F(UiFixture, FindsTheFirstLabelAmongDescendantsHiddenOnesIncluded) {
  label->object().set_active(false);
  EXPECT_EQ(motor::find_label_in(*button_object), label);
  EXPECT_EQ(motor::find_label_in(*canvas_object), label);
  EXPECT_EQ(motor::find_label_in(engine.world.create_object("vazio")), nullptr);
}

TEST_F(UiFixture, PointerClicksTheButtonUnderDownAndUp) {
  // Button at 1280x720: panel 20..1260 x 20..700; button 1040..1240 x 600..680.
  tap({1100, 640});
  EXPECT_EQ(clicks_after_frame(), 1);
  tap({500, 300});
  EXPECT_EQ(clicks_after_frame(), 1) << "a tap beside the button";
  pointer.events.push_back({motor::PointerEvent::Kind::Down, 0, {1100, 640}});
  pointer.events.push_back({motor::PointerEvent::Kind::Up, 0, {900, 640}});
  EXPECT_EQ(clicks_after_frame(), 1) << "slid off before letting go";
  pointer.events.push_back({motor::PointerEvent::Kind::Down, 1, {1100, 640}});
  EXPECT_EQ(clicks_after_frame(), 1) << "down only";
  pointer.events.push_back({motor::PointerEvent::Kind::Up, 1, {1110, 650}});
  EXPECT_EQ(clicks_after_frame(), 2) << "up in a later frame, same finger";
  button_object->set_active(false);
  tap({1100, 640});
  EXPECT_EQ(clicks_after_frame(), 2) << "hidden";
  button_object->set_active(true);
  button->interactable = false;
  tap({1100, 640});
  EXPECT_EQ(clicks_after_frame(), 2) << "not interactable";
}

TEST_F(UiFixture, TheTopmostButtonTakesTheClick) {
  auto& over = engine.world.create_object("Por cima", panel);
  rect(over, {1, 1}, {1, 1}, {-20, -20}, {100, 80}).pivot = {1, 1};
  auto& top = over.add_component<motor::Button>();
  tap({1200, 640});
  engine.world.run_frame(1.0 / 60);
  EXPECT_EQ(top.click_count(), 1);
  EXPECT_EQ(button->click_count(), 0);

  auto& other_canvas = engine.world.create_object("Canvas2");
  other_canvas.add_component<motor::Canvas>().sort_order = -1;
  auto& low = engine.world.create_object("Baixo", &other_canvas).add_component<motor::Button>();
  tap({1100, 640});
  engine.world.run_frame(1.0 / 60);
  EXPECT_EQ(button->click_count(), 1) << "a lower canvas is under this one";
  EXPECT_EQ(low.click_count(), 0);
  tap({5, 5});
  engine.world.run_frame(1.0 / 60);
  EXPECT_EQ(low.click_count(), 1) << "nothing of the upper canvas there";
}

TEST(ButtonScene, ClickRunsTheBindingsFromTheSceneFile) {
  TempAssets assets;
  assets.write("scenes/hud.json", R"({ "objects": [
    { "id": "alvo", "components": [ { "type": "Recorder", "label": "alvo" } ] },
    { "id": "canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "botao", "name": "BotaoParada",
        "components": [ { "type": "UiRect", "size": [200, 80] },
                        { "type": "Image", "color": [0.2, 0.4, 0.8, 1], "filled": true, "fillAmount": 0.5 },
                        { "type": "Button", "onClick": [ { "ref": "alvo", "component": "Recorder", "call": "Poke", "arg": 7 },
                                                         { "ref": "alvo", "component": "Recorder", "call": "Ping" } ] } ],
        "children": [ { "id": "rotulo", "components": [ { "type": "Label", "text": "Embarque", "align": "Left" } ] } ] } ] } ] })");
  EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  engine.catalog.add<Recorder>();
  journal().clear();
  engine.scenes.load_now("hud");
  journal().clear();
  auto* button = engine.world.find("BotaoParada")->get_component<motor::Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(motor::find_label_in(*button->object().parent())->get_text(), "Embarque");
  EXPECT_EQ(button->object().get_component<motor::Image>()->fill_amount, 0.5f);
  EXPECT_TRUE(button->click());
  EXPECT_EQ(journal(), (std::vector<std::string>{"alvo:poke 7", "alvo:ping"}));
}

TEST(ButtonScene, AMissingPictureOrUnknownOperationFailsTheLoad) {
  TempAssets assets;
  EngineServices engine(assets.root());
  engine.world.log().set_quiet(true);
  auto error = [&](const std::string& json) {
    assets.write("scenes/bad.json", "{ \"objects\": " + json + " }");
    try {
      engine.scenes.load_now("bad");
    } catch (const motor::SceneError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_NE(error(R"([{ "id": "i", "components": [ { "type": "Image", "texture": { "asset": "textures/nada.png" } } ] }])")
                .find("textures/nada.png\" not found"),
            std::string::npos);
  const std::string unknown = error(
      R"([{ "id": "b", "components": [ { "type": "Button", "on_click": [ { "ref": "b", "component": "Button", "call": "Nada" } ] } ] }])");
  EXPECT_NE(unknown.find("Nada"), std::string::npos) << unknown;
}

}  // namespace
}  // namespace busao::testing
