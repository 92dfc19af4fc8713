/*
 * Holds two ways of reading a scene's JSON text against each other: a quick reader that fills a
 * draft, and a document reader that parses the text into a JSON value. Tests on the readers alone
 * run a table of texts through both and then look at how a draft is laid out. The fixture goes
 * through the engine instead: it writes one scene file, loads it at once and then in the
 * background, and compares what the two loads leave as printed text. The quick reader turns a text
 * down with an empty optional, while the document reader throws SceneError.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/engine_services.hpp"
#include "engine/scene/json_file.hpp"
#include "engine/scene/scene_reader.hpp"
#include "tests/support/recorder.hpp"
#include "tests/support/scene_draft_json.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

// Pastes the text between the brackets as it is, so a case may pass several objects parted by
// commas, or text broken on purpose.
std::string scene_of(const std::string& objects) { return R"({ "objects": [ )" + objects + " ] }"; }

/// `inner` inside children inside children, `levels` deep.
std::string nested(int levels, std::string inner = R"({ "id": "fundo" })") {
  // Each level adds an object and a list, so two steps of depth. With the object and list of
  // scene_of and the innermost object, nested(20) is 20 * 2 + 3 = 43 deep and is taken. nested(40)
  // is 83 deep, and nested(30) around a component list is 60 + 2 + 3 = 65 deep; both are refused.
  // Zero levels give `inner` back unchanged.
  std::string text = std::move(inner);
  for (int i = 0; i < levels; ++i) text = R"({ "children": [ )" + text + " ] }";
  return text;
}

TEST(SceneReader, HoldsWhatTheDocumentHoldsOrLeavesTheTextToTheDocumentReader) {
  struct Case {
    const char* what;
    // A std::string and not a char pointer, so that the case with a NUL byte keeps the text after
    // that byte.
    std::string text;
    // False asks only that the quick reader give no draft. Nothing is then checked about the
    // document reader, which may take or refuse the text.
    bool quick;  // whether the quick reader is expected to take it
  };
  const Case cases[] = {
      {"posts", scene_of(R"({ "id": "o1", "name": "Poste 1", "position": [1, 0, 3], "rotation": [0, 90, 0],
                               "tag": "Cenario" }, { "id": "o2", "layer": 4, "active": false, "scale": [2, 2, 2] })"),
       true},
      {"name and settings", R"({ "name": "Mapa", "settings": { "gravity": [0, -9.81, 0] }, "objects": [] })", true},
      {"accents as UTF-8", scene_of(R"({ "name": "Ônibus Lotado", "tag": "Estação" })"), true},
      {"numbers of every form", scene_of(R"({ "position": [-0, -0.0, 1e2], "rotation": [1E-2, 0.5, -12.25e+1],
                                              "scale": [18446744073709551615, 9223372036854775808, 1],
                                              "layer": -9223372036854775809 })"),
       true},
      {"children, plain and not", scene_of(R"({ "id": "pai", "children": [ { "id": "a", "children": [] },
          { "id": "b", "template": "poste", "set": {} }, { "id": "c", "children": [ { "id": "d" } ] } ] })"),
       true},
      {"components read as a document", scene_of(R"({ "id": "a", "components": [ { "type": "Recorder",
          "label": "x\"y" } ] })"),
       true},
      {"an escaped name makes the object a document", scene_of(R"({ "name": "Po\u00e7o", "children": [ { "id": "f" } ] })"),
       true},
      {"values of another kind make the object a document",
       scene_of(R"({ "name": 5, "layer": "2", "active": 1, "position": [1, 2], "scale": [1, "2", 3] },
                   { "position": { "x": 1 } }, { "children": [ 3 ] }, { "children": {} }, { "unknown": 1 })"),
       true},
      {"an empty object", scene_of("{}"), true},
      {"a key given twice", scene_of(R"({ "id": "a", "id": "b" })"), false},
      {"children given twice", scene_of(R"({ "children": [], "children": [] })"), false},
      {"a key given twice deep in a child", scene_of(R"({ "children": [ { "children": [ { "x": 1, "x": 2 } ] } ] })"),
       false},
      {"trailing comma", scene_of(R"({ "id": "a", })"), false},
      {"trailing comma in a vector", scene_of(R"({ "position": [1, 2, 3,] })"), false},
      {"text after the document", scene_of("{}") + " x", false},
      {"a raw tab in a text", scene_of("{ \"name\": \"a\tb\" }"), false},
      {"a control byte in a key", scene_of("{ \"na\x01me\": \"a\" }"), false},
      {"broken UTF-8", scene_of("{ \"name\": \"\xC3\x28\" }"), false},
      {"an overlong UTF-8 form", scene_of("{ \"name\": \"\xC0\xAF\" }"), false},
      {"an encoded surrogate", scene_of("{ \"name\": \"\xED\xA0\x80\" }"), false},
      {"a NUL byte", std::string(R"({ "objects": [ { "name": "a)") + '\0' + R"(" } ] })", false},
      {"a number beyond a double", scene_of(R"({ "position": [1e400, 0, 0] })"), false},
      {"a number below the smallest", scene_of(R"({ "position": [1e-400, 0, 0] })"), false},
      {"numbers the grammar refuses", scene_of(R"({ "position": [01, .5, 1.] })"), false},
      {"a number with no exponent", scene_of(R"({ "layer": 1e })"), false},
      {"a bare word", scene_of(R"({ "active": tru })"), false},
      {"objects that are not objects", scene_of("1, 2"), false},
      {"objects not a list", R"({ "objects": {} })", false},
      {"no objects", R"({ "name": "x" })", false},
      {"an unknown top-level key", R"({ "objects": [], "extra": 1 })", false},
      {"a top-level key given twice", R"({ "objects": [], "objects": [] })", false},
      {"not an object", "[]", false},
      {"an unterminated text", R"({ "objects": [ { "name": "a } ] })", false},
      {"an unclosed object", R"({ "objects": [ { "name": "a" )", false},
      {"a broken component list", scene_of(R"({ "components": [ { "type": } ] })"), false},
      {"a text with a BOM", "\xEF\xBB\xBF" + scene_of("{}"), false},
      {"children nested well inside the limit", scene_of(nested(20)), true},
      {"children nested past the limit of lists and objects", scene_of(nested(40)), false},
      {"components past the limit", scene_of(nested(30, R"({ "components": [ { "type": "Recorder" } ] })")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<motor::Json> document;
    try {
      // A refusal leaves `document` empty, and the loop goes on to see what the quick reader makes
      // of the same text.
      document = motor::parse_json_text(c.text, "scenes/x.json");
    } catch (const motor::SceneError&) {
    }
    const auto draft = motor::read_scene_draft(c.text, "scenes/x.json");
    EXPECT_EQ(draft.has_value(), c.quick);
    if (!draft) continue;
    // Must stop the test here, since the next line dereferences `document`. This is the rule
    // between the readers: the quick one may refuse more than the document reader does, but may
    // not accept more.
    ASSERT_TRUE(document.has_value()) << "the quick reader took a text that the JSON reader refuses";
    // The draft is turned back into a JSON value, so a lost key, a changed number or a child under
    // the wrong parent shows as a difference.
    EXPECT_EQ(draft_as_document(*draft), *document);
  }
}

TEST(SceneReader, ReadsPlainObjectsWithoutADocumentAndOthersAsOne) {
  const auto draft = motor::read_scene_draft(
      scene_of(R"({ "id": "a", "children": [ { "id": "b", "template": "poste" }, { "id": "c" } ] }, { "id": "d" })"),
      "scenes/x.json");
  ASSERT_TRUE(draft);
  // Children stand in the same flat list as their parents, in the order of the text: a, b, c and d
  // are at 0 to 3. The size has to hold before the entries below are indexed.
  ASSERT_EQ(draft->objects.size(), 4u);
  EXPECT_EQ(draft->documents.size(), 1u) << "only the template copy";
  // An index into `documents`: b, the template copy, is the first and only entry there.
  EXPECT_EQ(draft->objects[1].document, 0);
  EXPECT_EQ(draft->objects[2].plain.id, "c");
  // A parent is given by its index in `objects`, here that of a; -1 marks an object at the top of
  // the scene.
  EXPECT_EQ(draft->objects[2].parent, 0);
  EXPECT_EQ(draft->objects[3].parent, -1);
}

/// A scene loaded at once (read by the quick reader) and in the background (read as a
/// document, a piece at a time) ends the same: the same objects, or the same message.
class QuickAndDocumentLoads : public ::testing::Test {
 protected:
  QuickAndDocumentLoads() : engine(assets.root()) {
    // The type has to be in the catalog for the cases that hold a Recorder. "Nope" is left out of
    // it, which makes the unknown component case fail.
    engine.catalog.add<Recorder>();
    engine.world.log().set_quiet(true);
    // The list has to be on disk before load_build_list is called. It names a single scene, so
    // "mapa" and index 0 mean the same file in the two outcome functions.
    assets.write("scenes/build.json", R"({ "scenes": ["mapa"] })");
    // Its child lets the comparison cover objects that come from a template and not from the
    // scene's own text.
    assets.write("templates/poste.json", R"({ "name": "Poste", "tag": "Cenario", "children": [ { "name": "Luz" } ] })");
    engine.scenes.load_build_list();
  }
  /// The loaded objects, one a line, or the load's message.
  std::string outcome_at_once(const std::string& text) {
    assets.write("scenes/mapa.json", text);
    try {
      engine.scenes.load_now("mapa");
    } catch (const motor::SceneError& e) {
      return e.what();
    }
    return objects();
  }
  std::string outcome_in_background(const std::string& text) {
    assets.write("scenes/mapa.json", text);
    // Removes what the load before left behind, so that the listing holds only objects of this
    // load.
    engine.world.clear();
    const auto progress = engine.scenes.load_in_background(0);
    // The load moves on as frames are run. The cap of 200 frames ends the wait for a load that
    // neither finishes nor fails; the objects present by then are listed and compared.
    for (int frame = 0; frame < 200 && !progress->done && progress->error.empty(); ++frame)
      engine.world.run_frame(0.02);
    return progress->error.empty() ? objects() : progress->error;
  }
  std::string objects() {
    std::string out;
    for (const motor::SceneObject* o : engine.world.objects()) {
      const auto& n = o->node();
      // snprintf cuts a longer line at 399 characters and its line break with it, so names and
      // tags in the cases have to stay short.
      char line[400];
      // A child starts with its parent's name, as in "Poste 1<Sem id", and an object without a
      // parent starts with "<". Of the scene handle only zero or not is printed, so two loads may
      // have different handles and still match. Angles get six digits and the other vectors nine,
      // so a smaller difference in an angle is not seen.
      std::snprintf(line, sizeof line, "%s<%s %s %s L%d %d p%.9g,%.9g,%.9g e%.6g,%.6g,%.6g s%.9g,%.9g,%.9g c%zu\n",
                    o->parent() ? o->parent()->name().c_str() : "", o->name().c_str(), o->tag().c_str(),
                    o->active_self() ? "on" : "off", o->layer(), o->scene_handle() != 0, n.local_position().x,
                    n.local_position().y, n.local_position().z, n.local_euler().x, n.local_euler().y,
                    n.local_euler().z, n.local_scale().x, n.local_scale().y, n.local_scale().z,
                    o->components().size());
      out += line;
      // The count above covers components of every type; the label is added only for a Recorder,
      // as the cast gives null for the others.
      for (const auto& c : o->components())
        if (auto* r = dynamic_cast<const Recorder*>(c.get())) out += "  recorder " + r->label + "\n";
    }
    return out;
  }

  // Declared before `engine`, which is built from its root, and so also destroyed after it.
  TempAssets assets;
  EngineServices engine;
};

TEST_F(QuickAndDocumentLoads, EndTheSame) {
  const std::string cases[] = {
      // Every plain key, children, template copies among plain objects, references.
      scene_of(R"({ "id": "o1", "name": "Poste 1", "tag": "Cenario", "layer": 3, "active": false,
                    "position": [1.5, -0, 3], "rotation": [10, 90, 370], "scale": [2, 1e-3, 7],
                    "children": [ { "id": "c1", "position": [0, 1, 0] }, { "id": "t1", "template": "poste" },
                                  { "name": "Sem id" } ] },
                  { "id": "o2", "components": [ { "type": "Recorder", "label": "r" } ] },
                  { "name": "Po\u00e7o", "position": [0, 0, 0] }, {})"),
      // Errors the builder gives, each at the first object that has it.
      scene_of(R"({ "id": "a" }, { "id": "a" })"),
      scene_of(R"({ "id": "a", "template": "poste" }, { "id": "a" })"),
      scene_of(R"({ "id": "a", "layer": 32 })"),
      scene_of(R"({ "id": "a", "layer": 18446744073709551615 })"),
      scene_of(R"({ "id": "a", "layer": 2.5 })"),
      scene_of(R"({ "id": "a", "layer": 2.0, "position": [1e39, 0, 0] })"),
      scene_of(R"({ "id": "a", "scale": [0, 1, 1] })"),
      scene_of(R"({ "id": "a", "scale": [1.5, -2.25e0, 1] })"),
      scene_of(R"({ "id": "a", "children": [ { "name": "Filho", "rotation": [1e300, 0, 0] } ] })"),
      scene_of(R"({ "id": "a", "components": [ { "type": "Nope" } ] })"),
      scene_of(R"({ "id": "a", "components": 3 })"),
      scene_of(R"({ "id": "a", "name": 3 })"),
      scene_of(R"({ "id": "a", "template": "nenhum" })"),
      scene_of(R"({ "id": "a" }, { "id": "b", "children": [ { "id": "a" } ] })"),
      R"({ "name": 3, "objects": [] })",
      R"({ "objects": [], "settings": { "nope": 1 } })",
      scene_of(R"({ "id": "a", "name": "a" )"),
      // A fault in an object and another later in the file: the objects are built as they
      // are read, yet what is told is what a reading of the whole file first would tell.
      R"({ "objects": [ { "id": "a", "layer": 32 }, { "id": "b" ] })",
      R"({ "objects": [ { "id": "a", "layer": 32 } ], "name": 3 })",
      R"({ "objects": [ { "id": "a", "layer": 32 } ], "settings": { "nope": 1 } })",
      R"({ "objects": [ { "id": "a", "components": [ { "type": "Nope" } ] }, { "id": "b", "id": "c" } ] })",
      R"({ "objects": [ { "id": "a" }, { "id": "a" }, { "name": "Po\u00e7o", "children": [ 1 ] } ] })",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // Both loads use the same engine and the same file name, so each call writes the text again
    // before it loads. A thrown message and one left in the progress have to match word for word.
    const std::string quick = outcome_at_once(text);
    EXPECT_EQ(quick, outcome_in_background(text));
    // Two empty outcomes would be equal too. Each case must leave an object or a message, also
    // those whose object list is empty.
    EXPECT_FALSE(quick.empty());
  }
}

}  // namespace
}  // namespace busao::testing
