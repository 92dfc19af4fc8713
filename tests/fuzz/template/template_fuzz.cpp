// The template reader: the input is an object template under the assets folder,
// read, checked and copied by name as a scene's `{ "template": name }` does, so every
// template, model and sound it names is the game's own. A broken template is refused
// with a SceneError; anything else that escapes, and every sanitizer report, is a finding.
#include <cstdint>
#include <string>

#include "app/engine.hpp"
#include "engine/scene/scene_error.hpp"
#include "tests/fuzz/support/fuzz_assets.hpp"

namespace {

struct Target {
  busao::fuzzing::FuzzAssets assets{BUSAO_SOURCE_ASSETS};
  busao::Engine engine{assets.root()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Target target;
  target.assets.write("templates/fuzz.json", data, size);
  // Each input is a new file: nothing read from the one before may stay cached.
  target.engine.templates.clear();
  try {
    auto objects = target.engine.templates.build("fuzz");
  } catch (const motor::SceneError&) {
  }
  return 0;
}
