/*
 * Feeds scene files to the loader in small pieces and checks that the cuts change nothing:
 * progress rises, the document comes out the same and a fault gives the same message. The
 * fixture's tests write the map file, set a budget per frame, start the load of index 1 and run
 * frames until the shared progress record says done or holds an error. The text parser is also
 * stepped by itself, without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/engine_services.hpp"
#include "engine/scene/scene_text.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

/// A menu at build index 0 and a map at 1 whose file is `map`.
class BackgroundLoad : public ::testing::Test {
 protected:
  // The menu is loaded at once so that a scene is standing when the map's load begins. mapa.json
  // is left to the tests, which must write it before they start that load.
  BackgroundLoad() : engine(assets.root()) {
    engine.world.log().set_quiet(true);
    assets.write("scenes/build.json", R"({ "scenes": ["menu", "mapa"] })");
    assets.write("scenes/menu.json", R"({ "objects": [ { "id": "m", "name": "Menu" } ] })");
    engine.scenes.load_build_list();
    engine.scenes.load_now(0);
  }
  /// Runs frames until the load is done or failed; the progress seen before each frame.
  std::vector<float> run(const std::shared_ptr<const motor::LoadProgress>& p) {
    std::vector<float> seen;
    // The cap of 1000 frames ends the loop when a load neither finishes nor fails.
    while (!p->done && p->error.empty() && seen.size() < 1000) {
      seen.push_back(p->progress);
      engine.world.run_frame(0.02);
    }
    return seen;
  }

  // Declared before engine, whose constructor is given this folder's root.
  TempAssets assets;
  EngineServices engine;
};

// One object to a line, so that the line in an error message can be worked out. Object 7 is named
// Poste "[{7}]" once its escapes are read.
std::string posts(int count) {
  std::string objects;
  for (int i = 0; i < count; ++i)
    objects += std::string(i ? ",\n" : "") + R"(  { "id": "o)" + std::to_string(i) + R"(", "name": "Poste \"[{)" +
               std::to_string(i) + R"(}]\"", "position": [)" + std::to_string(i) + ", 0, 0] }";
  return objects;
}

TEST_F(BackgroundLoad, TheParseOfTheFileReportsItsShareFrameByFrameBeforeTheObjectsAreBuilt) {
  assets.write("scenes/mapa.json", "{ \"name\": \"Mapa\",\n \"objects\": [\n" + posts(200) + "\n] }");
  engine.scenes.set_parse_bytes_per_frame(1024);
  engine.scenes.set_objects_per_frame(50);
  const auto seen = run(engine.scenes.load_in_background(1));
  ASSERT_EQ(engine.scenes.active_scene_name(), "Mapa");
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  const auto parsing = std::count_if(seen.begin(), seen.end(),
                                     [](float p) { return p > 0 && p < motor::SceneManager::kParseShare; });
  EXPECT_GE(parsing, 5) << "about 16 kB of text at 1 kB a frame";
  // 200 objects at 50 a frame take four frames. The last one ends the load, so the samples above
  // the parse share are those after 50, 100 and 150 objects.
  EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](float p) { return p > motor::SceneManager::kParseShare; }), 3);
  // Quotes and brackets inside names do not cut the file in the wrong place.
  EXPECT_NE(engine.world.find("Poste \"[{199}]\""), nullptr);
  EXPECT_EQ(engine.world.object_count(), 200u);
}

TEST_F(BackgroundLoad, ABrokenFileFailsWithTheSameMessageAsALoadAtOnceAndTheMenuStays) {
  assets.write("scenes/mapa.json", "{ \"objects\": [\n" + posts(20) + ",\n  { \"id\": \"x\" \"name\": \"Y\" }\n] }");
  engine.scenes.set_parse_bytes_per_frame(256);
  const auto progress = engine.scenes.load_in_background(1);
  run(progress);
  ASSERT_FALSE(progress->error.empty());
  std::string at_once;
  try {
    engine.scenes.load_now("mapa");
  } catch (const motor::SceneError& e) {
    at_once = e.what();
  }
  EXPECT_EQ(progress->error, at_once);
  EXPECT_NE(progress->error.find("scenes/mapa.json:22:"), std::string::npos) << progress->error;
  EXPECT_NE(engine.world.find("Menu"), nullptr);
}

TEST(SceneText, OddButValidLayoutsParseToTheSameDocument) {
  for (const std::string& text :
       {std::string(R"({"objects":[],"name":"a"})"), std::string(R"(  {  "name" : "a" , "objects" : [ 1 , {"b":"]"} ] }  )"),
        std::string(R"({"objects":[{"id":"\\"}]})"), std::string(R"({})"),
        std::string(R"({"settings":{"fog":[1,2]},"objects":[{"n":"\u00e3"}]})")}) {
    motor::SceneTextParser parser(text, "t.json");
    // The smallest step makes the pieces end inside strings and escapes too.
    while (!parser.step(1)) {
    }
    EXPECT_EQ(parser.take(), motor::Json::parse(text)) << text;
  }
  // A key given twice is refused, by the parse of the whole text.
  motor::SceneTextParser twice(R"({"objects":[{"id":"\\"}],"objects":[]})", "t.json");
  try {
    while (!twice.step(1)) {
    }
    ADD_FAILURE() << "a repeated key was taken";
  } catch (const motor::SceneError& e) {
    // Column 34 is the closing quote of the second "objects", which starts at column 26.
    EXPECT_STREQ(e.what(), "t.json:1:34: \"objects\" is given twice in one object");
  }
}

}  // namespace
}  // namespace busao::testing
