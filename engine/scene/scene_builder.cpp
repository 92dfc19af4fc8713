#include "engine/scene/scene_builder.hpp"

#include <set>

#include "engine/core/world.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/scene/template_library.hpp"

namespace motor {
namespace {
const std::set<std::string, std::less<>> kObjectKeys = {"id",       "name",     "tag",        "layer",
                                                        "active",   "position", "rotation",   "scale",
                                                        "template", "set",      "components", "children"};

void refuse_run_time_state(const FieldInfo& f, const LoadContext& cx) {
  if (f.run_time_state) cx.fail("\"" + f.name + "\" is run-time state: the component sets it itself, a scene may not");
}
}

SceneBuilder::SceneBuilder(World& world, Catalog& catalog, AssetStore& assets, TemplateLibrary& templates,
                           std::string file)
    : world_(world), catalog_(catalog), assets_(assets), templates_(templates), file_(std::move(file)) {}

LoadContext SceneBuilder::context(const std::string& object_path) {
  LoadContext cx;
  cx.file = file_;
  cx.object_path = object_path;
  cx.world = &world_;
  cx.catalog = &catalog_;
  cx.assets = &assets_;
  cx.templates = &templates_;
  cx.ids = &ids_;
  cx.deferred = &deferred_;
  return cx;
}

void SceneBuilder::add_roots(const Json& roots) {
  kept_.push_back(std::make_unique<Json>(roots));
  const Json& kept = *kept_.back();
  if (kept.is_array()) {
    for (const Json& node : kept) flatten(node, -1);
  } else {
    flatten(kept, -1);
  }
}

void SceneBuilder::flatten(const Json& node, int parent_work) {
  const int index = static_cast<int>(work_.size());
  work_.push_back({&node, parent_work});
  if (node.is_object())
    if (auto it = node.find("children"); it != node.end() && it->is_array())
      for (const Json& child : *it) flatten(child, index);
}

float SceneBuilder::progress() const {
  return work_.empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(work_.size());
}

bool SceneBuilder::step(std::size_t max_objects) {
  for (std::size_t n = 0; n < max_objects && next_ < work_.size(); ++n) build(next_++);
  return next_ >= work_.size();
}

void SceneBuilder::build(std::size_t index) {
  const Work& work = work_[index];
  const Json& node = *work.node;
  SceneObject* parent = work.parent_work >= 0 ? built_[static_cast<std::size_t>(work.parent_work)] : nullptr;
  const std::string parent_path = work.parent_work >= 0 ? paths_[static_cast<std::size_t>(work.parent_work)] : "";
  std::string name = "Object";
  if (node.is_object()) {
    if (auto n = node.find("name"); n != node.end() && n->is_string()) name = n->get<std::string>();
    else if (auto id = node.find("id"); id != node.end() && id->is_string()) name = id->get<std::string>();
  }
  const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
  LoadContext cx = context(path);
  if (!node.is_object()) cx.fail("expected an object, got " + json_kind(node));
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!kObjectKeys.contains(it.key())) cx.fail("unknown key \"" + it.key() + "\"");

  SceneObject* object = nullptr;
  if (node.contains("template")) {
    object = &build_template_instance(node, cx);
  } else {
    auto owned = world_.make_detached(name);
    object = owned.get();
    objects_.push_back(std::move(owned));
  }
  if (parent) object->set_parent(parent, false);
  read_object_fields(node, *object, cx);
  if (auto it = node.find("components"); it != node.end()) read_components(*it, *object, cx);
  if (auto it = node.find("set"); it != node.end()) apply_overrides(*it, *object, cx);
  if (auto it = node.find("children"); it != node.end() && !it->is_array()) {
    cx.field = "children";
    cx.fail("expected a list of objects, got " + json_kind(*it));
  }
  built_.push_back(object);
  paths_.push_back(path);
}

SceneObject& SceneBuilder::build_template_instance(const Json& node, LoadContext& cx) {
  cx.field = "template";
  if (!node["template"].is_string()) cx.fail("expected a template name, got " + json_kind(node["template"]));
  std::vector<std::unique_ptr<SceneObject>> copy;
  try {
    copy = templates_.build(node["template"].get<std::string>());
  } catch (const SceneError& e) {
    cx.fail(e.what());
  }
  cx.field.clear();
  SceneObject& root = *copy.front();
  for (auto& o : copy) objects_.push_back(std::move(o));
  return root;
}

void SceneBuilder::read_object_fields(const Json& node, SceneObject& object, LoadContext& cx) {
  auto field = [&](const char* key, auto&& apply) {
    auto it = node.find(key);
    if (it == node.end()) return;
    cx.field = key;
    apply(*it);
    cx.field.clear();
  };
  field("id", [&](const Json& j) {
    std::string id;
    read_value(j, id, cx);
    if (!ids_.emplace(id, &object).second) cx.fail("duplicate id \"" + id + "\"");
  });
  field("name", [&](const Json& j) {
    std::string name;
    read_value(j, name, cx);
    object.set_name(name);
  });
  field("tag", [&](const Json& j) {
    std::string tag;
    read_value(j, tag, cx);
    object.set_tag(tag);
  });
  field("layer", [&](const Json& j) {
    int layer = 0;
    read_value(j, layer, cx);
    if (layer < 0 || layer > 31) cx.fail("layer must be 0..31");
    object.set_layer(layer);
  });
  field("active", [&](const Json& j) {
    bool active = true;
    read_value(j, active, cx);
    object.set_active(active);
  });
  field("position", [&](const Json& j) {
    Vec3 p{};
    read_value(j, p, cx);
    object.node().set_local_position(p);
  });
  field("rotation", [&](const Json& j) {
    Vec3 e{};
    read_value(j, e, cx);
    object.node().set_local_euler(e);
  });
  field("scale", [&](const Json& j) {
    Vec3 s{1, 1, 1};
    read_value(j, s, cx);
    object.node().set_local_scale(s);
  });
}

void SceneBuilder::read_components(const Json& list, SceneObject& object, LoadContext& cx) {
  if (!list.is_array()) {
    cx.field = "components";
    cx.fail("expected a list of components, got " + json_kind(list));
  }
  for (const Json& desc : list) {
    cx.component.clear();
    cx.field.clear();
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
      cx.fail("a component needs \"type\": its type name");
    const std::string type = desc["type"].get<std::string>();
    cx.component = type;
    const CatalogEntry* entry = catalog_.find(type);
    if (!entry) cx.fail("unknown component type \"" + type + "\"");
    if (!entry->type->create) cx.fail("component type \"" + type + "\" cannot be made from a scene");
    Component& c = object.attach(entry->type->create(), *entry->type);
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      if (it.key() == "type") continue;
      cx.field = it.key();
      if (it.key() == "enabled") {
        bool enabled = true;
        read_value(it.value(), enabled, cx);
        c.set_enabled(enabled);
        continue;
      }
      const FieldInfo* f = entry->field(it.key());
      if (!f) cx.fail("unknown field \"" + it.key() + "\"");
      cx.field = f->name;
      refuse_run_time_state(*f, cx);
      f->read(c, it.value(), cx);
    }
  }
  cx.component.clear();
  cx.field.clear();
}

void SceneBuilder::apply_overrides(const Json& overrides, SceneObject& object, LoadContext& cx) {
  // "set": { "Type": { field: value } } changes fields of a template copy's root.
  cx.field = "set";
  if (!overrides.is_object()) cx.fail("expected { \"Type\": { field: value } }, got " + json_kind(overrides));
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    cx.component = it.key();
    cx.field.clear();
    Component* c = find_component_by_name(object, it.key(), cx);
    if (!c) cx.fail("the object has no component " + it.key());
    if (!it.value().is_object()) cx.fail("expected { field: value }, got " + json_kind(it.value()));
    const CatalogEntry* entry = catalog_.find(it.key());
    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
      cx.field = f.key();
      if (f.key() == "enabled") {
        bool enabled = true;
        read_value(f.value(), enabled, cx);
        c->set_enabled(enabled);
        continue;
      }
      const FieldInfo* info = entry->field(f.key());
      if (!info) cx.fail("unknown field \"" + f.key() + "\"");
      refuse_run_time_state(*info, cx);
      info->read(*c, f.value(), cx);
    }
  }
  cx.component.clear();
  cx.field.clear();
}

void SceneBuilder::finish() {
  // Deferred work may defer more (a binding's argument that is a reference).
  for (std::size_t i = 0; i < deferred_.size(); ++i) {
    auto work = deferred_[i];
    work();
  }
  deferred_.clear();
}

}  // namespace motor
