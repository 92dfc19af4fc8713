// The scene reader: the input is a scene file under the assets folder, loaded by name
// as the game loads a map, so every template, model and sound it names is the game's
// own. Besides that, its text goes through the three readers a load may use - the
// quick reader of a load at once, the whole-document one it leaves a text to, and the
// piecewise one of a background load - which must agree on what the text holds and on
// whether it is broken (the quick reader may leave any text to the others). A broken
// scene is refused with a SceneError; anything else that escapes, and every sanitizer
// report, is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/engine.hpp"
#include "engine/scene/json_file.hpp"
#include "engine/scene/scene_error.hpp"
#include "engine/scene/scene_reader.hpp"
#include "engine/scene/scene_text.hpp"
#include "tests/fuzz/support/fuzz_assets.hpp"
#include "tests/support/scene_draft_json.hpp"

namespace {

struct Target {
  busao::fuzzing::FuzzAssets assets{BUSAO_SOURCE_ASSETS};
  busao::Engine engine{assets.root()};
};

constexpr const char* kShown = "scenes/fuzz.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Target target;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::optional<motor::Json> whole;
  try {
    whole = motor::parse_json_text(text, kShown);
  } catch (const motor::SceneError&) {
  }
  std::optional<motor::Json> pieces;
  try {
    motor::SceneTextParser parser(text, kShown);
    while (!parser.step(64)) {
    }
    pieces = parser.take();
  } catch (const motor::SceneError&) {
  }
  if (whole.has_value() != pieces.has_value() || (whole && *whole != *pieces)) {
    std::fprintf(stderr, "the piecewise parse %s what the parse at once %s\n", pieces ? "accepts" : "refuses",
                 whole ? "accepts" : "refuses");
    std::abort();
  }

  if (const auto draft = motor::read_scene_draft(text, kShown)) {
    if (!whole || busao::testing::draft_as_document(*draft) != *whole) {
      std::fprintf(stderr, "the quick reader %s\n", whole ? "reads other values" : "accepts what the parse refuses");
      std::abort();
    }
  }

  target.assets.write(kShown, data, size);
  try {
    target.engine.scenes.load_now("fuzz");
  } catch (const motor::SceneError&) {
  }
  target.engine.world.clear();
  return 0;
}
