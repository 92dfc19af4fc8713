/*
 * Writes small scene and template files to a temporary assets folder, loads them through the
 * engine's scene manager and checks the live objects or the refusal's message. The component types
 * defined here are described field by field, so the catalog can match the JSON keys to their
 * members; references between objects resolve after the fields are read. A load either replaces
 * the scene or leaves the world as it was, and several tests count objects or look up an old one
 * to prove it. Two tests go beneath the files, calling the builder or a catalog field directly.
 */
#include <gtest/gtest.h>

#include "app/engine_services.hpp"
#include "engine/input/key_field.hpp"
#include "engine/scene/scene_builder.hpp"
#include "tests/support/recorder.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {

enum class Mode { Parado, OrbitalQueSegue, Livre };
// Scene files write these enumerator names as text. The refusal of an unknown name also lists
// known ones, which the "Voando" case below relies on.
BOOST_DESCRIBE_ENUM(Mode, Parado, OrbitalQueSegue, Livre)

struct Limits {
  // A file may give just one of the two: with only "max_angle": 85 this stays at -20.
  float min_angle = -20;
  float max_angle = 80;
};
BOOST_DESCRIBE_STRUCT(Limits, (), (min_angle, max_angle))

class FieldBag : public motor::Component {
 public:
  // Several defaults here differ on purpose from what the full scene below writes (count 1 against
  // 7, key C against K), so a field the loader skipped would show. Keep them different when
  // changing either side.
  int count = 1;
  float speed = 2.5f;
  bool on = false;
  std::string text = "Embarque";
  Mode mode = Mode::Parado;
  motor::Vec3 offset{0, 0, 0};
  motor::Color tint{};
  std::vector<int> numbers;
  motor::Ref<motor::SceneObject> target;
  motor::Ref<Recorder> recorder;
  std::vector<motor::Ref<motor::SceneObject>> stops;
  motor::TemplateRef prefab;
  motor::Bindings on_click;
  Limits limits;
  motor::Key key = motor::Key::C;
  motor::Axis axis = motor::Axis::Horizontal;
  int frames_seen = 0;  // kept by the component itself
  // frames_seen is listed with the other members so that the catalog can find and show it; the
  // run-time state mark after the list is what makes a scene file that sets it fail.
  BOOST_DESCRIBE_CLASS(FieldBag, (), (count, speed, on, text, mode, offset, tint, numbers, target, recorder, stops,
                                      prefab, on_click, limits, key, axis, frames_seen),
                       (), ())
  MOTOR_RUN_TIME_STATE(FieldBag, frames_seen)
};

/// A subclass keeps its base's run-time state and adds its own.
class FieldBagPlus : public FieldBag {
 public:
  int extra = 0;
  int steps_taken = 0;  // kept by the component itself
  // Naming FieldBag as the base brings its fields along, frames_seen and its mark included. Only
  // the subclass's own members are listed here.
  BOOST_DESCRIBE_CLASS(FieldBagPlus, (FieldBag), (extra, steps_taken), (), ())
  MOTOR_RUN_TIME_STATE(FieldBagPlus, steps_taken)
};

namespace {

class SceneLoading : public ::testing::Test {
 protected:
  // A component type must be in the catalog before a scene that uses it is loaded, or the load is
  // refused with "unknown component type". The journal is not a member of the fixture, so it is
  // emptied here to keep lines of an earlier test out of the checks.
  SceneLoading() : engine(assets.root()) {
    engine.catalog.add<Recorder>();
    engine.catalog.add<FieldBag>();
    engine.catalog.add<FieldBagPlus>();
    engine.catalog.add<FrameCounter>();
    engine.world.log().set_quiet(true);
    journal().clear();
  }
  void scene(const std::string& name, const std::string& json) { assets.write("scenes/" + name + ".json", json); }
  // Gives the refusal's text, or an empty string when the load went through, so callers check for
  // empty first. The file is always scenes/broken.json, and it stays on disk afterwards for a
  // second load. An exception of another type is not caught and fails the test.
  std::string load_error(const std::string& json) {
    scene("broken", json);
    try {
      engine.scenes.load_now("broken");
    } catch (const motor::SceneError& e) {
      return e.what();
    }
    return "";
  }

  // Members are built in the order they are declared and destroyed in reverse, so the folder is
  // there before the engine starts and until it is gone.
  TempAssets assets;
  EngineServices engine;
};

TEST_F(SceneLoading, FieldsOfEveryKindAreSetByName) {
  assets.write("templates/figure.json", R"({ "id": "f", "name": "Figura", "tag": "Passenger" })");
  // "bag" comes before "other" in the file yet refers to it, so the references can be settled only
  // once both objects exist. One stop refers to the bag's own object.
  scene("full", R"({ "objects": [
    { "id": "bag", "name": "Bag", "tag": "Player", "layer": 2, "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [
        { "type": "FieldBag", "count": 7, "speed": 0.5, "on": true, "text": "Ônibus Lotado",
          "mode": "OrbitalQueSegue", "offset": [0, 1.5, -3], "tint": "#ff8000", "numbers": [1, 2, 3],
          "target": { "ref": "other" }, "recorder": { "ref": "other", "component": "Recorder" },
          "stops": [ { "ref": "other" }, { "ref": "bag" } ], "prefab": { "template": "figure" },
          "on_click": [ { "ref": "other", "component": "Recorder", "call": "Poke", "arg": 4 },
                        { "ref": "other", "component": "Recorder", "call": "Ping" } ],
          "limits": { "max_angle": 85 }, "key": "k", "axis": "Mouse ScrollWheel" } ] },
    { "id": "other", "name": "Outro", "components": [ { "type": "Recorder", "label": "o" } ] } ] })");
  engine.scenes.load_now("full");
  auto* bag = engine.world.find("Bag");
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->tag(), "Player");
  EXPECT_EQ(bag->layer(), 2);
  EXPECT_TRUE(motor::nearly_equal(bag->node().position(), {1, 2, 3}));
  EXPECT_NEAR(bag->node().euler().y, 90, 1e-3);
  auto* f = bag->get_component<FieldBag>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->count, 7);
  EXPECT_FLOAT_EQ(f->speed, 0.5f);
  EXPECT_TRUE(f->on);
  EXPECT_EQ(f->text, "Ônibus Lotado");
  EXPECT_EQ(f->mode, Mode::OrbitalQueSegue);
  EXPECT_TRUE(motor::nearly_equal(f->offset, {0, 1.5f, -3}));
  // In "#ff8000" the green pair is 80 in hexadecimal, 128 of 255, or about 0.502.
  EXPECT_NEAR(f->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(f->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(f->target.get(), engine.world.find("Outro"));
  ASSERT_TRUE(f->recorder);
  EXPECT_EQ(f->recorder->label, "o");
  ASSERT_EQ(f->stops.size(), 2u);
  EXPECT_EQ(f->stops[1].get(), bag);
  ASSERT_TRUE(f->prefab);
  EXPECT_EQ(f->prefab->name(), "figure");
  // Not in the file: reading a record changes the fields it names and keeps the rest at their
  // defaults.
  EXPECT_FLOAT_EQ(f->limits.min_angle, -20);
  EXPECT_FLOAT_EQ(f->limits.max_angle, 85);
  EXPECT_EQ(f->key, motor::Key::K);
  // The file uses the axis's own text, "Mouse ScrollWheel" with a space, not the enumerator's
  // spelling.
  EXPECT_EQ(f->axis, motor::Axis::MouseScrollWheel);
  // Drops what the Recorder may have noted while the scene loaded, so that only the two bound
  // calls are compared.
  journal().clear();
  motor::invoke(f->on_click);
  // Bindings run in the order of the list, and the "arg" of 4 reaches Poke as its argument.
  EXPECT_EQ(journal(), (std::vector<std::string>{"o:poke 4", "o:ping"}));
}

TEST_F(SceneLoading, BrokenFilesAreRefusedWithOneMessageThatSaysWhere) {
  struct Case {
    const char* what;
    const char* json;
    // Each part is searched for by itself, so neither their order nor the wording between them is
    // checked.
    std::vector<const char*> message_parts;
  };
  // One fault to a case. The misspelt keys (cuont, postion, objetos) are the faults under test:
  // spelt right, those files would load. Objects are named by their path of names, as in
  // "Pai/Filho", and list items are counted from 0, so the true in [1, true] is numbers[1].
  const Case cases[] = {
      {"bad JSON", "{ \"objects\": [ { \"id\": \"a\", } ] }", {"scenes/broken.json:1:", "syntax error"}},
      {"unknown type", R"({ "objects": [ { "id": "a", "name": "Pai", "children": [ { "id": "b", "name": "Filho",
         "components": [ { "type": "Nope" } ] } ] } ] })",
       {"scenes/broken.json", "object \"Pai/Filho\"", "unknown component type \"Nope\""}},
      {"unknown field", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "cuont": 1 } ] } ] })",
       {"component FieldBag", "unknown field \"cuont\""}},
      {"unknown enum name", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "mode": "Voando" } ] } ] })",
       {"field mode", "unknown enum name \"Voando\"", "OrbitalQueSegue"}},
      {"wrong value type", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "count": "sete" } ] } ] })",
       {"field count", "expected a whole number, got a text"}},
      {"wrong list item", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "numbers": [1, true] } ] } ] })",
       {"field numbers[1]", "expected a whole number"}},
      {"dangling reference", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "target": { "ref": "zz" } } ] } ] })",
       {"field target", "unknown object id \"zz\""}},
      {"reference to a missing component", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag",
         "recorder": { "ref": "a" } } ] } ] })",
       {"field recorder", "has no component"}},
      {"duplicate id", R"({ "objects": [ { "id": "a" }, { "id": "a" } ] })", {"duplicate id \"a\""}},
      {"unknown operation", R"({ "objects": [ { "id": "a", "components": [ { "type": "Recorder" }, { "type": "FieldBag",
         "on_click": [ { "ref": "a", "component": "Recorder", "call": "Explode" } ] } ] } ] })",
       {"field on_click[0]", "no public operation \"Explode\""}},
      {"argument of the wrong type", R"({ "objects": [ { "id": "a", "components": [ { "type": "Recorder" }, { "type": "FieldBag",
         "on_click": [ { "ref": "a", "component": "Recorder", "call": "Poke", "arg": "x" } ] } ] } ] })",
       {"field on_click[0]", "expected a whole number"}},
      {"missing template", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "prefab": { "template": "nada" } } ] } ] })",
       {"field prefab", "templates/nada.json"}},
      {"unknown object key", R"({ "objects": [ { "id": "a", "postion": [0, 0, 0] } ] })", {"unknown key \"postion\""}},
      {"layer out of range", R"({ "objects": [ { "id": "a", "layer": 40 } ] })", {"field layer", "0..31"}},
      {"no objects list", R"({ "objetos": [] })", {"unknown key \"objetos\""}},
      {"unknown key name", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "key": "Kk" } ] } ] })",
       {"component FieldBag", "field key", "unknown key name \"Kk\""}},
      {"key name of the wrong type", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "key": 4 } ] } ] })",
       {"field key", "expected a key name"}},
      {"unknown axis name", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "axis": "MouseX" } ] } ] })",
       {"component FieldBag", "field axis", "unknown axis name \"MouseX\"", "Mouse X"}},
      {"run-time state", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "frames_seen": 3 } ] } ] })",
       {"component FieldBag", "field frames_seen", "\"frames_seen\" is run-time state"}},
      {"a subclass's own run-time state", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBagPlus", "extra": 1,
         "steps_taken": 3 } ] } ] })",
       {"component FieldBagPlus", "\"steps_taken\" is run-time state"}},
      {"run-time state of a base", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBagPlus", "frames_seen": 3 } ] } ] })",
       {"component FieldBagPlus", "\"frames_seen\" is run-time state"}},
  };
  for (const auto& c : cases) {
    // Adds the case's title to a failure, since the checks in the loop share the same lines.
    SCOPED_TRACE(c.what);
    // The cases share one engine, so each one also runs after the failures before it and would
    // show anything they left behind.
    const std::string message = load_error(c.json);
    ASSERT_FALSE(message.empty()) << "the load must fail";
    for (const char* part : c.message_parts) EXPECT_NE(message.find(part), std::string::npos) << message;
    // No scene was loaded before the loop, so the count has to be 0 and not merely unchanged.
    EXPECT_EQ(engine.world.object_count(), 0u) << "nothing of the half-read scene stays";
  }
  EXPECT_TRUE(journal().empty()) << "no component of a refused scene ran a phase";
}

TEST_F(SceneLoading, AMessageNamesOnlyTheObjectThatHasTheFault) {
  // Each object after one whose component was read: the message must not carry that
  // component or field along.
  const std::string before = R"({ "id": "a", "components": [ { "type": "FieldBag", "count": 1 } ] }, )";
  struct Case {
    const char* what;
    std::string object;
    std::string message;
  };
  // These messages are compared whole. A search for parts would still pass if "component FieldBag,
  // field count" from the object before were carried into the text. The last case has no component
  // part because the type's name is the very thing that is lacking.
  const Case cases[] = {
      {"a duplicate id", R"({ "id": "a" })", R"(scenes/broken.json: object "a", field id: duplicate id "a")"},
      {"a layer out of range", R"({ "id": "b", "layer": 40 })",
       R"(scenes/broken.json: object "b", field layer: layer must be 0..31)"},
      {"a scale beyond a float", R"({ "id": "b", "scale": [1, 1e39, 1] })",
       R"(scenes/broken.json: object "b", field scale: number out of range (1e+39 is beyond a float))"},
      {"an unknown key", R"({ "id": "b", "postion": [0, 0, 0] })",
       R"(scenes/broken.json: object "b": unknown key "postion")"},
      {"a component without a type", R"({ "id": "b", "components": [ {} ] })",
       R"(scenes/broken.json: object "b": a component needs "type": its type name)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The object before is a valid one with id "a"; that is why the first case, which uses "a"
    // again, is a duplicate.
    EXPECT_EQ(load_error(R"({ "objects": [ )" + before + c.object + " ] }"), c.message);
  }
}

/// `levels` lists inside one another around a 1, as the value of FieldBag's numbers.
std::string nested_lists(int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

/// `levels` objects, each the only child of the one before.
std::string nested_children(int levels) {
  // Makes levels + 1 objects, as the leaf is one more: nested_children(2) is n, n, folha. In the
  // JSON text each level costs two levels of nesting, the object and its children list.
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({ "name": "n", "children": [)";
  text += R"({ "name": "folha" })";
  for (int i = 0; i < levels; ++i) text += "] }";
  return text;
}

TEST_F(SceneLoading, DamagedFilesAreRefusedWithOneMessageNowAndInTheBackground) {
  struct Case {
    const char* what;
    std::string json;
    std::vector<const char*> message_parts;
  };
  // The Recorder sits on the same object "a" as the FieldBag, so a binding or reference to "a"
  // finds its component and the load reaches the fault the case is about.
  const auto in_bag = [](const std::string& fields) {
    return R"({ "objects": [ { "id": "a", "components": [ { "type": "Recorder" }, { "type": "FieldBag", )" + fields +
           " } ] } ] }";
  };
  // For cases on a single component where no Recorder is needed.
  const auto one = [](const std::string& component) {
    return R"({ "objects": [ { "id": "a", "components": [ )" + component + " ] } ] }";
  };
  const std::string binding = R"({ "ref": "a", "component": "Recorder", "call": "Ping" })";
  // The numbers fail at different stages. 1e400 does not fit a double, so the parser refuses it;
  // 1e39 does, but a float ends near 3.4e38, so the field's read refuses it. 18446744073709551615
  // is 2^64 - 1 and would become -1 if cut down to an int. Likewise a repeated key is caught in
  // the parse, with line and column, while "onClick" and "on_click" are different keys to the
  // parser and are caught at the field. The NUL case gives its length, 46, because a plain C
  // string would end at the NUL, column 33.
  const Case cases[] = {
      {"a number beyond a double", R"({ "objects": [ { "id": "a", "position": [1e400, 0, 0] } ] })",
       {"scenes/broken.json:1:", "number overflow parsing '1e400'"}},
      {"a number beyond a float", in_bag(R"("speed": 1e39)"), {"field speed", "beyond a float"}},
      {"a vector beyond a float", in_bag(R"("offset": [0, -1e39, 0])"), {"field offset", "beyond a float"}},
      {"a whole number that would wrap", in_bag(R"("count": 18446744073709551615)"),
       {"field count", "whole number out of range (18446744073709551615)"}},
      {"a whole number beyond an int", in_bag(R"("count": 3000000000)"), {"field count", "out of range"}},
      {"a whole number as a float beyond an int", in_bag(R"("count": 3e9)"), {"field count", "out of range"}},
      // Read twice, the second list used to move the first and its references were
      // resolved into freed memory.
      {"a list field under both its spellings",
       in_bag(R"("onClick": [)" + binding + R"(], "on_click": [)" + binding + "," + binding + "," + binding + "]"),
       {"component FieldBag", "field on_click", "given twice, as \"onClick\" and as \"on_click\""}},
      {"a key twice in one object", in_bag(R"("count": 1, "count": 2)"),
       {"scenes/broken.json:1:", "\"count\" is given twice in one object"}},
      {"a record's field under both spellings", in_bag(R"("limits": { "min_angle": 1, "minAngle": 2 })"),
       {"field limits.min_angle", "given twice"}},
      {"enabled twice", in_bag(R"("enabled": true, "on": true, "enabled": false)"), {"is given twice"}},
      {"a setting under both spellings",
       R"({ "settings": { "ambient_intensity": 1, "ambientIntensity": 2 }, "objects": [] })",
       {"field ambient_intensity", "given twice"}},
      {"a set on an object that is no template copy",
       R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "numbers": [1] } ],
            "set": { "FieldBag": { "numbers": [1, 2, 3] } } } ] })",
       {"object \"a\"", "\"set\" changes a template copy's fields"}},
      {"lists nested too deep", in_bag(R"("numbers": )" + nested_lists(100)),
       {"scenes/broken.json:1:", "nested deeper than 64 levels"}},
      {"children nested too deep", R"({ "objects": [ )" + nested_children(40) + " ] }",
       {"scenes/broken.json:1:", "nested deeper than 64 levels"}},
      {"a NUL byte", std::string("{ \"objects\": [ { \"id\": \"a\" } ] }\0{ \"id\": \"b\" }", 46),
       {"scenes/broken.json:1:33:", "a NUL byte"}},
      {"text after the scene", "{ \"objects\": [] }\n{ \"objects\": [] }", {"scenes/broken.json:2:1:", "syntax error"}},
      {"a reference's component that is not text", in_bag(R"("recorder": { "ref": "a", "component": 5 })"),
       {"field recorder", "expected \"component\" as a type name, got a whole number"}},
      {"a scene name that is not text", R"({ "name": ["Mapa"], "objects": [] })", {"\"name\"", "got a list"}},
      {"an object name that is not text", R"({ "objects": [ { "id": "a", "name": 5 } ] })",
       {"field name", "expected a text"}},
      {"a body without mass", one(R"({ "type": "RigidBody", "mass": 0 })"),
       {"component RigidBody", "field mass", "must be above 0, got 0"}},
      {"a box inside out", one(R"({ "type": "BoxCollider", "size": [1, -1, 1] })"),
       {"component BoxCollider", "field size", "must be above 0"}},
      {"a wheel without radius", one(R"({ "type": "Wheel", "radius": -0.5 })"), {"field radius", "above 0"}},
      {"an object of scale 0", R"({ "objects": [ { "id": "a", "scale": [1, 0, 1] } ] })",
       {"field scale", "a scale is above 0"}},
      {"a megabyte-long key", R"({ "objects": [ { "id": "a", ")" + std::string(1 << 20, 'k') + R"(": 1 } ] })",
       {"unknown key \"kkk", "bytes left out"}},
  };
  // Puts the file that load_error writes at build index 0, so the background load, which is asked
  // for by index, reads the same text.
  assets.write("scenes/build.json", R"({ "scenes": ["broken"] })");
  engine.scenes.load_build_list();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before the background load in each round, since it also writes the case's file.
    const std::string message = load_error(c.json);
    ASSERT_FALSE(message.empty()) << "the load must fail";
    for (const char* part : c.message_parts) EXPECT_NE(message.find(part), std::string::npos) << message;
    // Matters for the key of 1,048,576 letters: the message must shorten the text it quotes.
    EXPECT_LT(message.size(), 1000u) << "a message a person reads";
    EXPECT_EQ(engine.world.object_count(), 0u) << "nothing of the half-read scene stays";

    // The background load reads the text a piece at a time; it refuses the same way.
    auto progress = engine.scenes.load_in_background(0);
    // Stops after 50 frames if the load hangs. The error is then still empty and the comparison
    // below fails, as message is known not to be empty.
    for (int frame = 0; frame < 50 && !progress->done && progress->error.empty(); ++frame) engine.world.run_frame(0.02);
    EXPECT_EQ(progress->error, message);
  }
  EXPECT_TRUE(journal().empty()) << "no component of a refused scene ran a phase";
}

TEST_F(SceneLoading, NestingUpToTheLimitIsTaken) {
  // The root object and the objects list are two levels; the rest is the file's.
  scene("deep", R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "numbers": [1],
    "limits": { "min_angle": 1 } } ], "children": [ )" + nested_children(29) + " ] } ] }");
  engine.scenes.load_now("deep");
  // Object "a", 29 levels and the leaf make 31. In the text, a's children list is level 4 and each
  // nested level adds two, so the leaf is at 4 + 58 + 1 = 63. One more level would put it at 65,
  // past the limit of 64.
  EXPECT_EQ(engine.world.object_count(), 31u);
  // Five levels down to the field's value: 59 lists are the 64th level, 60 one too many.
  const auto numbers = [&](int levels) {
    return load_error(R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag", "numbers": )" +
                      nested_lists(levels) + " } ] } ] }");
  };
  // The first item of numbers is itself a list, so the field's read stops at index 0. Getting that
  // message at all shows that the parser let 64 levels through.
  EXPECT_NE(numbers(59).find("field numbers[0]"), std::string::npos) << "parsed, then refused as no whole number";
  EXPECT_NE(numbers(60).find("nested deeper than 64 levels"), std::string::npos);
}

TEST_F(SceneLoading, ChildrenTooDeepAreRefusedAtOnceWithoutAPathPerObject) {
  // A tree made in code has no parse to stop it: the builder counts the children.
  motor::Json tree = {{"name", "folha"}};
  // Builds from the leaf outwards, wrapping the tree in a new parent each time. Moving it keeps a
  // round cheap; a copy would repeat the whole tree built so far.
  for (int i = 0; i < 30'000; ++i) {
    motor::Json parent = {{"name", "n"}, {"children", motor::Json::array()}};
    parent["children"].push_back(std::move(tree));
    tree = std::move(parent);
  }
  // The builder is used directly, with the engine's own parts, because the scene manager takes
  // files and their parser would refuse this depth first.
  motor::SceneBuilder builder(engine.world, engine.catalog, engine.assets, engine.templates, "arvore");
  try {
    builder.add_roots(std::move(tree));
    // Reached only when nothing was thrown; without it the test would pass in silence.
    ADD_FAILURE() << "30,000 levels of children were taken";
  } catch (const motor::SceneError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("children nested deeper than 64 levels"), std::string::npos) << message.substr(0, 300);
    // A path that named each of the 30,000 parents as "n/" would alone be 60,000 characters.
    EXPECT_LT(message.size(), 1000u);
  }
}

TEST_F(SceneLoading, AListReadTwiceResolvesItsReferencesWhereTheyAre) {
  // The catalog's read of a list field, twice before the references resolve: the
  // second read must not leave the first's pending work pointing into a freed list.
  scene("s", R"({ "objects": [ { "id": "x", "name": "X" }, { "id": "y", "name": "Y" } ] })");
  engine.scenes.load_now("s");
  // Stands in for the id table of a load. Reads only note the references as deferred work, so this
  // map, the list of work and the bag all have to live until that work has run.
  std::unordered_map<std::string, motor::SceneObject*> ids{{"x", engine.world.find("X")}, {"y", engine.world.find("Y")}};
  std::vector<std::function<void()>> deferred;
  motor::LoadContext cx;
  cx.ids = &ids;
  cx.deferred = &deferred;
  cx.catalog = &engine.catalog;
  FieldBag bag;
  const motor::FieldInfo* stops = engine.catalog.find("FieldBag")->field("stops");
  // One item now and three in the next read: a vector that grows may move its items, so an address
  // taken during this read could no longer be used.
  stops->read(bag, motor::Json::parse(R"([ { "ref": "x" } ])"), cx);
  stops->read(bag, motor::Json::parse(R"([ { "ref": "y" }, { "ref": "x" }, { "ref": "y" } ])"), cx);
  // Whatever the first read left waiting is run as well, before the work of the second, and it
  // must not disturb the new list.
  for (std::size_t i = 0; i < deferred.size(); ++i) deferred[i]();
  ASSERT_EQ(bag.stops.size(), 3u) << "the last read wins";
  // The second list is y, x, y. The first read had x at index 0, so finding Y there shows that its
  // result was replaced.
  EXPECT_EQ(bag.stops[0].get(), engine.world.find("Y"));
  EXPECT_EQ(bag.stops[1].get(), engine.world.find("X"));
}

TEST_F(SceneLoading, RunTimeStateIsReadableButNotAField) {
  const motor::CatalogEntry* entry = engine.catalog.find("FieldBag");
  ASSERT_NE(entry, nullptr);
  FieldBag bag;
  bag.frames_seen = 12;
  const motor::FieldInfo* state = entry->field("frames_seen");
  // Lookup by name must keep working for run-time state. The refusal belongs to the loading of a
  // scene file, not to the catalog's list of fields.
  ASSERT_NE(state, nullptr) << "samples and the trace still find it";
  EXPECT_TRUE(state->run_time_state);
  // write goes from the component outwards, the opposite of read, and gives the member's current
  // value.
  EXPECT_EQ(state->write(bag), 12);
  EXPECT_FALSE(entry->field("count")->run_time_state);
}

TEST_F(SceneLoading, BindingsByTagReachAnObjectThatAppearsLater) {
  // The tag is on the template's root, so no object carries "Player" until a copy is made. The
  // scene still loads, because a binding by tag looks for its object when it is invoked.
  assets.write("templates/bus.json", R"({ "id": "b", "name": "Onibus", "tag": "Player",
    "components": [ { "type": "Recorder", "label": "bus" } ] })");
  scene("s", R"({ "objects": [ { "id": "panel", "components": [ { "type": "FieldBag",
    "prefab": { "template": "bus" },
    "on_click": [ { "tag": "Player", "component": "Recorder", "call": "Poke", "arg": 7 } ] } ] } ] })");
  engine.scenes.load_now("s");
  std::vector<std::string> errors;
  engine.world.log().add_listener([&](const motor::LogLine& l) {
    // Other levels are left out, so the count below is of errors alone.
    if (l.level == motor::LogLevel::Error) errors.push_back(l.text);
  });
  // The object has an id but no name in the file; find reaches it by its id.
  auto* bag = engine.world.find("panel")->get_component<FieldBag>();
  motor::invoke(bag->on_click);
  ASSERT_EQ(errors.size(), 1u) << "no bus yet: one clear line";
  EXPECT_NE(errors[0].find("tagged \"Player\""), std::string::npos) << errors[0];
  // The same binding is used before and after this call with no reload between, so the tag must be
  // looked up afresh at each invoke.
  engine.world.instantiate(bag->prefab, {}, motor::Quat(1, 0, 0, 0));
  // The new copy's Recorder may have noted its own start.
  journal().clear();
  motor::invoke(bag->on_click);
  EXPECT_EQ(journal(), (std::vector<std::string>{"bus:poke 7"}));

  // A tag puts off the search for the object, but not the check of the call: the component type is
  // known at load, so a wrong operation name is refused there.
  EXPECT_NE(load_error(R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag",
    "on_click": [ { "tag": "Player", "component": "Recorder", "call": "Explode" } ] } ] } ] })")
                .find("no public operation \"Explode\""),
            std::string::npos);
  EXPECT_NE(load_error(R"({ "objects": [ { "id": "a", "components": [ { "type": "FieldBag",
    "on_click": [ { "tag": "Player", "ref": "a", "component": "Recorder", "call": "Ping" } ] } ] } ] })")
                .find("expected { \"ref\""),
            std::string::npos) << "ref or tag, not both";
}

TEST_F(SceneLoading, AFailedLoadKeepsTheSceneThatWasThere) {
  scene("good", R"({ "objects": [ { "id": "a", "name": "Keeper" } ] })");
  engine.scenes.load_now("good");
  scene("bad", R"({ "objects": [ { "id": "a", "components": [ { "type": "Nope" } ] } ] })");
  // Unlike load_now, this only asks for the load. The file is read inside run_frame, where the
  // failure must not come out as an exception, or the test would end there.
  engine.scenes.load("bad");
  engine.world.run_frame(0.02);
  EXPECT_NE(engine.world.find("Keeper"), nullptr);
  // The name changes only with a load that succeeds, so it still matches the objects in the world.
  EXPECT_EQ(engine.scenes.active_scene_name(), "good");
}

TEST_F(SceneLoading, TemplateCopiesAreIndependent) {
  assets.write("templates/figure.json", R"({ "id": "root", "name": "Figura", "components": [ { "type": "FrameCounter" } ],
    "children": [ { "id": "head", "name": "Cabeca", "position": [0, 1.7, 0] } ] })");
  scene("s", R"({ "objects": [ { "id": "bag", "components": [ { "type": "FieldBag", "prefab": { "template": "figure" } } ] } ] })");
  engine.scenes.load_now("s");
  auto* bag = engine.world.find("bag")->get_component<FieldBag>();
  // Both copies are made before either is changed, so anything they shared would show the change
  // to a in b.
  auto* a = engine.world.instantiate(bag->prefab, {5, 0, 0}, motor::from_euler({0, 90, 0}));
  auto* b = engine.world.instantiate(bag->prefab, {-5, 0, 0}, motor::Quat(1, 0, 0, 0));
  ASSERT_TRUE(a && b);
  a->child(0)->node().set_local_position({0, 3, 0});
  a->get_component<FrameCounter>()->frames = 99;
  // The template's own offset of 1.7 on top of b's place at x = -5; a's head was moved to 3 and
  // b's must not follow.
  EXPECT_TRUE(motor::nearly_equal(b->child(0)->node().position(), {-5, 1.7f, 0}));
  // No frame runs in this test, so b's counter is still at its start.
  EXPECT_EQ(b->get_component<FrameCounter>()->frames, 0);
  EXPECT_TRUE(motor::nearly_equal(a->node().position(), {5, 0, 0}));
  EXPECT_NEAR(a->node().euler().y, 90, 1e-3);
  // A copy made at run time belongs to the scene that is active, like an object read from its
  // file.
  EXPECT_EQ(a->scene_handle(), engine.world.active_scene().handle);
  // With no template there is nothing to copy: the result is null and no exception is thrown.
  EXPECT_EQ(engine.world.instantiate(nullptr, {}, {}), nullptr);
}

TEST_F(SceneLoading, TemplateInstancesInAScenePlaceAndOverride) {
  assets.write("templates/stop.json", R"({ "id": "root", "name": "Parada", "components": [ { "type": "FieldBag", "count": 1 } ],
    "children": [ { "id": "queue", "name": "Fila" } ] })");
  // Keys beside "template" change the copy's root object, while "set" reaches into its components
  // by type name and then field name. Both copies contain the template's ids "root" and "queue",
  // and this does not count as a duplicate id. s1 refers to s2 before s2 appears in the file.
  scene("s", R"({ "objects": [
    { "id": "s1", "template": "stop", "name": "Parada 1", "position": [10, 0, 0],
      "set": { "FieldBag": { "count": 5, "target": { "ref": "s2" } } } },
    { "id": "s2", "template": "stop", "name": "Parada 2" } ] })");
  engine.scenes.load_now("s");
  auto* s1 = engine.world.find("Parada 1");
  auto* s2 = engine.world.find("Parada 2");
  ASSERT_TRUE(s1 && s2);
  EXPECT_EQ(s1->get_component<FieldBag>()->count, 5);
  EXPECT_EQ(s1->get_component<FieldBag>()->target.get(), s2);
  // The override belongs to s1 alone; the template's value of 1 is still used for the next copy.
  EXPECT_EQ(s2->get_component<FieldBag>()->count, 1);
  EXPECT_EQ(s1->child(0)->name(), "Fila");
  // The queue has no position of its own, so it stands where the copy was placed.
  EXPECT_TRUE(motor::nearly_equal(s1->child(0)->node().position(), {10, 0, 0}));
}

TEST_F(SceneLoading, BuildListLoadsByIndexAndSurvivorsStay) {
  // No file is written for "loading". Reading the list does not need the scenes to exist; here
  // that one is only looked up by index.
  assets.write("scenes/build.json", R"({ "scenes": ["menu", "loading", "map"] })");
  scene("menu", R"({ "objects": [ { "id": "m", "name": "Menu" }, { "id": "ads", "name": "Anuncios" } ] })");
  scene("map", R"({ "objects": [ { "id": "x", "name": "Mapa" } ] })");
  engine.scenes.load_build_list();
  engine.scenes.load_now(0);
  EXPECT_EQ(engine.scenes.active_build_index(), 0);
  // Has to be said before the load that would remove the object.
  engine.world.find("Anuncios")->survive_scene_loads();
  engine.scenes.load(2);
  EXPECT_NE(engine.world.find("Menu"), nullptr) << "a load asked for now happens at the next frame";
  engine.world.run_frame(0.02);
  EXPECT_EQ(engine.world.find("Menu"), nullptr);
  EXPECT_NE(engine.world.find("Mapa"), nullptr);
  // Came from the menu's file, so only the mark set above keeps it.
  EXPECT_NE(engine.world.find("Anuncios"), nullptr);
  EXPECT_EQ(engine.scenes.active_build_index(), 2);
  EXPECT_EQ(engine.scenes.build_index_of("loading"), 1);
}

TEST_F(SceneLoading, BackgroundLoadReportsRisingProgressThenSwitches) {
  assets.write("scenes/build.json", R"({ "scenes": ["menu", "big"] })");
  scene("menu", R"({ "objects": [ { "id": "m", "name": "Menu" } ] })");
  std::string objects;
  for (int i = 0; i < 100; ++i) objects += std::string(i ? "," : "") + R"({ "id": "o)" + std::to_string(i) + R"(" })";
  scene("big", R"({ "objects": [)" + objects + "] }");
  engine.scenes.load_build_list();
  engine.scenes.load_now(0);
  // The budget is per frame: 100 objects at 30 a frame are built in four frames, as 30, 60, 90 and
  // 100.
  engine.scenes.set_objects_per_frame(30);
  auto progress = engine.scenes.load_in_background(1);
  std::vector<float> seen;
  // The cap of 20 also covers a load that fails, because this loop does not look at the error; the
  // check of done after it then reports the failure.
  while (!progress->done && seen.size() < 20) {
    seen.push_back(progress->progress);
    EXPECT_NE(engine.world.find("Menu"), nullptr) << "the old scene runs until the switch";
    engine.world.run_frame(0.02);
  }
  ASSERT_TRUE(progress->done);
  EXPECT_FLOAT_EQ(progress->progress, 1.0f);
  // Progress is sampled before each frame, so there is one value per frame run: 1 for the parse
  // and 4 for the objects.
  EXPECT_EQ(seen.size(), 5u) << "a frame to parse the small file, then 100 objects at 30 a frame";
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // A progress that never moved would also count as sorted, so the first and last values must
  // differ.
  EXPECT_LT(seen.front(), seen.back());
  EXPECT_EQ(engine.world.find("Menu"), nullptr);
  EXPECT_EQ(engine.world.object_count(), 100u);
  EXPECT_EQ(engine.scenes.active_build_index(), 1);
}

TEST_F(SceneLoading, AssetPathsStayInsideTheAssetsFolder) {
  // Three ways out of the folder: a leading "..", an absolute path, which would replace the root
  // when joined to it, and a path that goes into a folder first and then climbs two levels. The
  // last one is missed by a check that looks only at the start of the text.
  EXPECT_THROW(engine.assets.resolve("../secret.txt"), motor::SceneError);
  EXPECT_THROW(engine.assets.resolve("/etc/passwd"), motor::SceneError);
  EXPECT_THROW(engine.assets.resolve("models/../../x"), motor::SceneError);
  // resolve only works out the path: no bus.gltf was written, and that is no error here.
  EXPECT_EQ(engine.assets.resolve("models/bus.gltf"), assets.root() / "models/bus.gltf");
}

}  // namespace
}  // namespace busao::testing
