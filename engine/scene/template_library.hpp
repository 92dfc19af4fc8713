#pragma once
// Object templates from assets/templates/<name>.json. A template is read and checked
// in full when first named, so a broken template fails the scene that names it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object_template.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/scene/load_context.hpp"

namespace motor {

class TemplateLibrary {
 public:
  TemplateLibrary(World& world, Catalog& catalog, AssetStore& assets);

  /// The template named `name`; throws SceneError when it cannot be read.
  TemplateRef get(const std::string& name);
  /// A fresh detached copy of the template's objects, root first.
  std::vector<std::unique_ptr<SceneObject>> build(const std::string& name);
  /// Forgets cached templates (after the files changed).
  void clear() { cache_.clear(); }

 private:
  class FileTemplate;
  struct Entry {
    Json tree;
    std::shared_ptr<FileTemplate> handle;
  };
  Entry& entry(const std::string& name);
  std::vector<std::unique_ptr<SceneObject>> build_tree(const std::string& name, const Json& tree);

  World& world_;
  Catalog& catalog_;
  AssetStore& assets_;
  std::map<std::string, std::unique_ptr<Entry>> cache_;
  std::vector<std::string> building_;  // names being built, to refuse cycles
};

}  // namespace motor
