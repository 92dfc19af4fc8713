// The script reader: the input is a script of timed inputs, read as `--script` reads
// one and checked against the game's catalog as it is before a run starts. A bad
// script is refused with a SceneError naming its line; anything else that escapes,
// and every sanitizer report, is a finding.
#include <cstdint>
#include <string>

#include "app/engine.hpp"
#include "app/script.hpp"
#include "engine/scene/scene_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static busao::Engine engine{BUSAO_SOURCE_ASSETS};
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const busao::Script script = busao::Script::parse(text, "fuzz.script");
    script.check_names(engine.catalog);
  } catch (const motor::SceneError&) {
  }
  return 0;
}
