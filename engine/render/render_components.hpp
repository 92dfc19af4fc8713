#pragma once
// Registers the render components with a catalog (Camera, Light, MeshHolder,
// MeshRenderer, ParticleEmitter, ModelInstance) and the render asset loaders with
// an asset store (Texture, Mesh from glTF, GltfModel, Material, Shader).
namespace motor {

class Catalog;
class AssetStore;

void register_render_components(Catalog& catalog);
void set_render_loaders(AssetStore& assets);

}  // namespace motor
