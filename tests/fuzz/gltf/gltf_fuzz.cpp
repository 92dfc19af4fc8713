// The glTF loader: the input is a model, as text or, when it starts with the binary
// container's magic, as a .glb; buffers and images it names by file are looked up
// beside the first bus's models, and only inside the game's assets folder, as an
// asset's are. A model that loads is then placed into a world, as a
// model instance does. A broken model is refused with std::runtime_error; anything
// else that escapes, and every sanitizer report, is a finding.
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

#include "engine/core/world.hpp"
#include "engine/render/gltf_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static motor::World world;
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  std::shared_ptr<motor::GltfModel> model;
  try {
    model = motor::GltfModel::load_bytes(std::span(data, size), binary, BUSAO_SOURCE_ASSETS "/models/bus_0", "fuzz.gltf",
                                         BUSAO_SOURCE_ASSETS);
  } catch (const std::runtime_error&) {
    return 0;
  }
  model->instantiate(world, "fuzz");
  world.clear();
  return 0;
}
