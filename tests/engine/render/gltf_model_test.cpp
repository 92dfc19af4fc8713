// The glTF loader against damaged models: each model that once crashed the loader (kept
// for the fuzz replay in tests/fuzz/gltf/crashes) is refused with a message that says
// what is wrong, and a model reads its files from inside the assets folder only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/engine_services.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/scene/scene_error.hpp"
#include "tests/support/temp_assets.hpp"

namespace {

using namespace motor;

const std::filesystem::path kCrashes = std::filesystem::path(BUSAO_SOURCE_ASSETS) / "../tests/fuzz/gltf/crashes";

std::string refusal(const std::filesystem::path& file) {
  try {
    GltfModel::load_file(file);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(loaded)";
}

TEST(GltfModelDamage, EachKeptCrashIsRefusedWithItsReason) {
  const struct {
    const char* file;
    const char* reason;
  } cases[] = {
      {"position_accessor_out_of_range.gltf", "accessor 99 of 2"},
      {"buffer_view_out_of_range.gltf", "buffer view 9 of 2"},
      {"buffer_out_of_range.gltf", "buffer 4 of 1"},
      {"accessor_count_wraps.gltf", "runs past its buffer"},
      {"children_shared_by_parents.gltf", "more than one parent"},
      {"translation_beyond_float.gltf", "translation is not a number a float can hold"},
      {"base_colour_beyond_float.gltf", "base colour is not a number a float can hold"},
  };
  for (const auto& c : cases) {
    const std::string message = refusal(kCrashes / c.file);
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.file << ": " << message;
    EXPECT_NE(message.find(c.file), std::string::npos) << "the message names the model: " << message;
  }
}

TEST(GltfModelFiles, AModelReadsItsFilesFromInsideTheAssetsFolderOnly) {
  busao::testing::TempAssets assets;
  const std::string triangle = std::string(36, '\0');
  assets.write("models/parts/triangle.bin", triangle);
  // Beside the assets folder, where a model must not reach.
  const std::string outside = assets.root().filename().string() + "-outside.bin";
  assets.write("../" + outside, triangle);
  const auto model = [](const std::string& uri) {
    return R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 36, "uri": ")" + uri +
           R"("}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "nodes": [{"mesh": 0}]})";
  };
  assets.write("models/inside.gltf", model("parts/triangle.bin"));
  assets.write("models/outside.gltf", model("../../" + outside));
  busao::EngineServices engine(assets.root());

  EXPECT_EQ(engine.assets.load<GltfModel>("models/inside.gltf")->meshes.size(), 1u);
  try {
    engine.assets.load<GltfModel>("models/outside.gltf");
    ADD_FAILURE() << "a model read a file outside the assets folder";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("is not a file inside the assets folder"), std::string::npos) << e.what();
  }
  std::filesystem::remove(assets.root().parent_path() / outside);
}

}  // namespace
