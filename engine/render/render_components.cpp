#include "engine/render/render_components.hpp"

#include <stdexcept>

#include "engine/render/camera.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/model_instance.hpp"
#include "engine/render/particle_emitter.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/catalog.hpp"

namespace motor {

void register_render_components(Catalog& catalog) {
  catalog.add<Camera>("Camera");
  catalog.add<Light>("Light");
  catalog.add<MeshHolder>("MeshHolder");
  catalog.add<MeshRenderer>("MeshRenderer");
  catalog.add<ParticleEmitter>("ParticleEmitter");
  catalog.add<ModelInstance>("ModelInstance");
  catalog.add_scene_settings<RenderSettings>([](World& world, const RenderSettings& s) {
    if (auto* renderer = world.service<Renderer>()) renderer->settings() = s;
  });
}

namespace {
// The store turns a failed load into its one message; ours carries the reason.
template <class F>
auto guarded(F load) {
  return [load](const std::filesystem::path& file) {
    try {
      return load(file);
    } catch (const std::runtime_error& e) {
      throw SceneError(e.what());
    }
  };
}
}  // namespace

void set_render_loaders(AssetStore& assets) {
  assets.set_loader<Texture>(guarded([](const std::filesystem::path& f) { return Texture::load_file(f); }));
  assets.set_loader<Shader>(guarded([](const std::filesystem::path& f) { return Shader::load_file(f); }));
  // A model reads its buffers and images from inside the assets folder only.
  const std::filesystem::path root = assets.root();
  assets.set_loader<GltfModel>(guarded([root](const std::filesystem::path& f) { return GltfModel::load_file(f, root); }));
  assets.set_loader<Mesh>(guarded([root](const std::filesystem::path& f) -> std::shared_ptr<Mesh> {
    // A mesh asset is the first mesh of a glTF file.
    auto model = GltfModel::load_file(f, root);
    if (model->meshes.empty()) throw std::runtime_error("model \"" + f.string() + "\" has no mesh");
    return model->meshes.front().mesh;
  }));
  AssetStore* store = &assets;
  assets.set_loader<Material>(
      guarded([store](const std::filesystem::path& f) { return Material::load_file(f, *store); }));
}

}  // namespace motor
