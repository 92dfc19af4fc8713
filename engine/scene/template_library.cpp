#include "engine/scene/template_library.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/json_file.hpp"
#include "engine/scene/scene_builder.hpp"

namespace motor {

class TemplateLibrary::FileTemplate : public ObjectTemplate {
 public:
  FileTemplate(TemplateLibrary& library, std::string name) : library_(library), name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  SceneObject& instantiate(World& world, Vec3 position, Quat rotation) const override {
    auto objects = library_.build(name_);
    SceneObject& root = *objects.front();
    root.node().set_local_position(position);
    root.node().set_local_rotation(rotation);
    world.adopt(std::move(objects), world.active_scene().handle);
    return root;
  }

 private:
  TemplateLibrary& library_;
  std::string name_;
};

TemplateLibrary::TemplateLibrary(World& world, Catalog& catalog, AssetStore& assets)
    : world_(world), catalog_(catalog), assets_(assets) {}

TemplateLibrary::Entry& TemplateLibrary::entry(const std::string& name) {
  if (auto it = cache_.find(name); it != cache_.end()) return *it->second;
  const std::string shown = "templates/" + name + ".json";
  auto e = std::make_unique<Entry>();
  e->tree = read_json_file(assets_.resolve(shown), shown);
  if (!e->tree.is_object()) throw SceneError(shown + ": a template holds one object");
  e->handle = std::make_shared<FileTemplate>(*this, name);
  // Build it once now so that its errors surface when it is first named.
  build_tree(name, e->tree);
  return *cache_.emplace(name, std::move(e)).first->second;
}

TemplateRef TemplateLibrary::get(const std::string& name) { return entry(name).handle; }

std::vector<std::unique_ptr<SceneObject>> TemplateLibrary::build(const std::string& name) {
  return build_tree(name, entry(name).tree);
}

std::vector<std::unique_ptr<SceneObject>> TemplateLibrary::build_tree(const std::string& name, const Json& tree) {
  if (std::find(building_.begin(), building_.end(), name) != building_.end())
    throw SceneError("templates/" + name + ".json: the template contains itself");
  building_.push_back(name);
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{building_};
  SceneBuilder builder(world_, catalog_, assets_, *this, "templates/" + name + ".json");
  builder.add_roots_borrowed(tree);  // the cache keeps the tree
  builder.step(builder.queued());
  builder.finish();
  return builder.take();
}

}  // namespace motor
