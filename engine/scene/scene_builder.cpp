/*
 * Flattens object trees into work_, parents before children, then builds the entries in index
 * order into detached objects. Each finished entry adds one pointer to built_, so built_[i]
 * belongs to work_[i] and a child finds its parent by index, while objects_ owns the objects. JSON
 * documents enter through add_roots and are built by step, called until it returns true;
 * quick-reader trees enter through begin_draft and build_draft_tree, which queues and builds at
 * once, and throw_draft_failure then reports a kept error. Readings that need other objects wait
 * in deferred_ until finish runs them, and take comes last.
 */
#include "engine/scene/scene_builder.hpp"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/world.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/scene/template_library.hpp"

namespace motor {
namespace {
// Called after the field is looked up and before its read, so a refused value never reaches the
// component.
void refuse_run_time_state(const FieldInfo& f, const LoadContext& cx) {
  if (f.run_time_state) cx.fail("\"" + f.name + "\" is run-time state: the component sets it itself, a scene may not");
}

/// The fields one component's description has set so far, by the key that set them:
/// a field given twice (as "is_trigger" and as "isTrigger") is refused, not read twice.
class GivenFields {
 public:
  // Fields are told apart by address, so two spellings that lead to one FieldInfo collide. JSON
  // objects iterate in key order, so a description with both "is_trigger" and "isTrigger" fails at
  // the second, with the message: given twice, as "isTrigger" and as "is_trigger". The key's
  // address is kept, not its text, so `key` must outlive this object; the callers pass it.key(),
  // which refers into the JSON document.
  void add(const void* field, const std::string& key, const LoadContext& cx) {
    for (const auto& [f, k] : given_)
      if (f == field) cx.fail("given twice, as \"" + *k + "\" and as \"" + key + "\"");
    given_.emplace_back(field, &key);
  }

 private:
  std::vector<std::pair<const void*, const std::string*>> given_;
};
// Its address is what counts, as an identity no FieldInfo can share; the value is never read.
const char kEnabled = 0;  // stands for "enabled", which every component has
}

SceneBuilder::SceneBuilder(World& world, Catalog& catalog, AssetStore& assets, TemplateLibrary& templates,
                           std::string file)
    : world_(world), catalog_(catalog), assets_(assets), templates_(templates), file_(std::move(file)) {}

// The object's path is not worked out here: `paths` points back at the builder, whose path_of can
// walk up from `work` later. The context points at the builder and its members, so neither it nor
// a copy of it may be used after the builder is gone or moved.
LoadContext SceneBuilder::context(std::size_t work) {
  LoadContext cx;
  cx.file = file_;
  cx.paths = this;
  cx.path_index = work;
  cx.world = &world_;
  cx.catalog = &catalog_;
  cx.assets = &assets_;
  cx.templates = &templates_;
  cx.file_ids = &ids_;
  cx.deferred = &deferred_;
  return cx;
}

void SceneBuilder::add_roots(Json&& roots) {
  // Each tree gets its own heap allocation because work_ holds pointers to its nodes: kept_ may
  // grow and move its unique_ptrs, but the documents stay where they are.
  kept_.push_back(std::make_unique<Json>(std::move(roots)));
  flatten(*kept_.back());
}

void SceneBuilder::add_roots_borrowed(const Json& roots) { flatten(roots); }

void SceneBuilder::begin_draft(std::shared_ptr<const std::string> text, std::size_t expected_objects) {
  draft_text_ = std::move(text);
  work_.reserve(work_.size() + expected_objects);
  built_.reserve(built_.size() + expected_objects);
  objects_.reserve(objects_.size() + expected_objects);
  ids_.reserve(expected_objects);
}

void SceneBuilder::build_draft_tree(SceneDraft& tree) {
  if (draft_failure_) return;
  const std::size_t first = work_.size();
  try {
    // Both tables serve this tree alone. tree_work_of_ maps an object's index in the tree to its
    // index in work_; tree_plain_ is indexed by work index minus `first` and is null for an entry
    // that came from a document.
    tree_work_of_.clear();
    tree_plain_.clear();
    for (std::size_t k = 0; k < tree.objects.size(); ++k) {
      const DraftObject& o = tree.objects[k];
      // The parent's index counts within the tree, so it is translated to a work index. The two
      // differ once a document has brought children along. With first = 10 and objects A, B (a
      // document with two children) and C, the entries are A at 10, B at 11 to 13 and C at 14. A
      // parent must therefore stand before its children in tree.objects.
      const int parent = o.parent >= 0 ? tree_work_of_[static_cast<std::size_t>(o.parent)] : -1;
      tree_work_of_.push_back(static_cast<int>(work_.size()));
      if (o.document >= 0) {
        kept_.push_back(std::make_unique<Json>(std::move(tree.documents[static_cast<std::size_t>(o.document)])));
        flatten_tree(*kept_.back(), parent, o.child_depth);
        // A document may have queued many entries, so the table is padded with nulls up to the
        // size of work_. In the example above it grows from 1 to 4, and C then lands at position
        // 4, which is 14 - 10.
        tree_plain_.resize(work_.size() - first, nullptr);
        continue;
      }
      const auto name = o.plain.own_name();
      work_.push_back({nullptr, name.value_or(std::string_view()), name.has_value(), parent});
      tree_plain_.push_back(&o.plain);
      // The same limit as in flatten_tree: an object at depth 63 may have children at 64, but one
      // at depth 64 may not, since 64 + 1 is over kMaxChildDepth.
      if (o.plain.has_children && o.child_depth + 1 > kMaxChildDepth) {
        LoadContext cx = context(work_.size() - 1);
        cx.field = "children";
        cx.fail("children nested deeper than " + std::to_string(kMaxChildDepth) + " levels");
      }
    }
    // One context for every tree, as for a step: a file of many small trees does not
    // make one for each.
    if (!tree_cx_) tree_cx_ = std::make_unique<LoadContext>(context(first));
    LoadContext& cx = *tree_cx_;
    for (std::size_t index = first; index < work_.size(); ++index) {
      // Keeps progress() right on this path too, and leaves a later step() with nothing to build
      // twice.
      next_ = index + 1;
      // The reader asked for the slots of the plain objects' ids (see the scene manager).
      cx.path_index = index;
      cx.component.clear();
      cx.field.clear();
      try {
        if (const PlainObject* plain = tree_plain_[index - first])
          build_plain(*plain, index, cx);
        else
          build(index, cx);
      } catch (const Json::exception& e) {
        // The SceneError thrown here leaves the inner handler and is caught by the outer one
        // below, so a JSON library error ends up in draft_failure_ as well.
        context(index).fail(json_exception_reason(e));
      }
    }
  } catch (const SceneError&) {
    // From here on built_ may be shorter than work_, and parent lookups by index would no longer
    // match. The test at the top of this method keeps later trees from being queued on that state.
    draft_failure_ = std::current_exception();
  }
}

void SceneBuilder::throw_draft_failure() const {
  if (draft_failure_) std::rethrow_exception(draft_failure_);
}

// Anything that is not a list counts as a single root, even a number or a text; build refuses such
// a value later, when it can name the place.
void SceneBuilder::flatten(const Json& roots) {
  if (!roots.is_array()) {
    flatten_tree(roots, -1, 0);
    return;
  }
  for (const Json& node : roots) flatten_tree(node, -1, 0);
}

void SceneBuilder::flatten_tree(const Json& root, int parent_work, int root_depth) {
  // Depth first, parents before children, without recursion: the depth of a file's
  // children is the file's to choose, and it is refused past kMaxChildDepth.
  struct Open {
    const Json* list;  // the children being queued
    std::size_t next;
    int parent_work;
    int depth;
  };
  std::vector<Open> open;
  auto queue = [&](const Json& node, int parent, int depth) {
    // A node that is not an object is queued all the same, and "children" that is not a list is
    // passed over here. Both are refused in build, in file order with the other errors of the
    // tree.
    work_.push_back({&node, {}, false, parent});
    if (!node.is_object()) return;
    if (auto it = node.find("children"); it != node.end() && it->is_array() && !it->empty()) {
      if (depth + 1 > kMaxChildDepth) {
        LoadContext cx = context(work_.size() - 1);
        cx.field = "children";
        cx.fail("children nested deeper than " + std::to_string(kMaxChildDepth) + " levels");
      }
      // The entry just queued is the parent of the list's objects, hence size - 1. For A with
      // children B and D, where B has a child C, work_ becomes A, B, C, D with parents -1, 0, 1,
      // 0.
      open.push_back({&*it, 0, static_cast<int>(work_.size()) - 1, depth + 1});
    }
  };
  queue(root, parent_work, root_depth);
  while (!open.empty()) {
    Open& top = open.back();
    if (top.next >= top.list->size()) {
      open.pop_back();
      continue;
    }
    // `next` moves on before queue is called, because queue may push to `open` and move its
    // elements; `top` must not be used after that call.
    const Json& node = (*top.list)[top.next++];
    const int parent = top.parent_work;
    const int depth = top.depth;
    queue(node, parent, depth);
  }
}

// A "name" wins over an "id", and a value that is not a string is passed over without an error,
// since this also serves messages about faulty files. The view points into the node and is valid
// as long as its tree.
std::optional<std::string_view> SceneBuilder::own_name(const Json& node) {
  if (!node.is_object()) return std::nullopt;
  if (auto n = node.find("name"); n != node.end() && n->is_string()) return n->get_ref<const std::string&>();
  if (auto id = node.find("id"); id != node.end() && id->is_string()) return id->get_ref<const std::string&>();
  return std::nullopt;
}

// Climbs parent_work from the object to its root, then joins the names in reverse. For C in A, B,
// C, D above it visits 2, 1 and 0 and gives "A/B/C"; an object without a name or id shows as
// "Object". It reads work_ and not built_, so it also works for an object that failed halfway.
std::string SceneBuilder::path_of(std::size_t work) const {
  std::vector<std::optional<std::string_view>> names;
  for (int at = static_cast<int>(work); at >= 0; at = work_[static_cast<std::size_t>(at)].parent_work) {
    const Work& w = work_[static_cast<std::size_t>(at)];
    names.push_back(w.node ? own_name(*w.node) : w.named ? std::optional<std::string_view>(w.name) : std::nullopt);
  }
  static const std::string kUnnamed = "Object";
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += "/";
    path += *it ? cut_for_message(**it) : kUnnamed;
  }
  return path;
}

float SceneBuilder::progress() const {
  // An empty queue counts as done, which also avoids dividing zero by zero.
  return work_.empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(work_.size());
}

bool SceneBuilder::step(std::size_t max_objects) {
  if (next_ == 0) {
    built_.reserve(work_.size());
    objects_.reserve(work_.size());
    ids_.reserve(work_.size());
  }
  // One context for the step, moved from object to object: each object's reading sets
  // the component and the field it is at, and a deferred reading keeps a copy.
  LoadContext cx = context(next_);
  for (std::size_t n = 0; n < max_objects && next_ < work_.size(); ++n) {
    // The index is taken before the build, so an exception leaves next_ ahead of built_. The
    // builder must not be stepped again after one, as later entries would find the wrong parents.
    const std::size_t index = next_++;
    cx.path_index = index;
    cx.component.clear();
    cx.field.clear();
    try {
      build(index, cx);
    } catch (const Json::exception& e) {
      // A reader that took a value for what it is not: still one message, with the place.
      context(index).fail(json_exception_reason(e));
    }
  }
  return next_ >= work_.size();
}

// Builds one JSON entry. The parent is already in built_ because flattening puts it at a lower
// index. Object fields come first, then the components, then "set", so overrides are applied after
// any components the object adds to a template copy.
void SceneBuilder::build(std::size_t index, LoadContext& cx) {
  const Work& work = work_[index];
  const Json& node = *work.node;
  SceneObject* parent = work.parent_work >= 0 ? built_[static_cast<std::size_t>(work.parent_work)] : nullptr;
  if (!node.is_object()) cx.fail("expected an object, got " + json_kind(node));
  // One pass over the object's keys finds them all and refuses the unknown.
  ObjectKeys keys;
  for (auto it = node.begin(); it != node.end(); ++it) {
    const Json** slot = keys.slot(it.key());
    if (!slot) cx.fail("unknown key \"" + it.key() + "\"");
    *slot = &it.value();
  }

  SceneObject* object = nullptr;
  if (keys.template_name) {
    object = &build_template_instance(*keys.template_name, cx);
  } else {
    if (keys.set) {
      // Without a template the object's fields are its components' own: a "set" would
      // give them a second time.
      cx.field = "set";
      cx.fail("\"set\" changes a template copy's fields; this object has no \"template\" (give the values in "
              "its \"components\")");
    }
    // Named by its name, or else by its id; a name of the wrong type fails below.
    const Json* own = keys.name && keys.name->is_string() ? keys.name : keys.id && keys.id->is_string() ? keys.id : nullptr;
    auto owned = world_.make_detached(own ? own->get<std::string>() : std::string("Object"));
    object = owned.get();
    objects_.push_back(std::move(owned));
  }
  if (parent) object->set_parent(parent, false);
  read_object_fields(keys, *object, cx);
  if (keys.components) read_components(*keys.components, *object, cx);
  if (keys.set) apply_overrides(*keys.set, *object, cx);
  // Children in a proper list have their own entries in work_ and are built in their turn; what is
  // left to do here is to refuse a value of the wrong type.
  if (keys.children && !keys.children->is_array()) {
    cx.field = "children";
    cx.fail("expected a list of objects, got " + json_kind(*keys.children));
  }
  // Exactly one pointer per entry, and only the root for a template copy: a template of three
  // objects adds three to objects_ but one here. Pushing more or fewer would shift the parent
  // lookup of later entries.
  built_.push_back(object);
}

// The counterpart of build for values the quick reader has already typed. It must keep the same
// fallback name and the same single push to built_, since both kinds of entry share one index
// space and can be each other's parents.
void SceneBuilder::build_plain(const PlainObject& plain, std::size_t index, LoadContext& cx) {
  const Work& work = work_[index];
  SceneObject* parent = work.parent_work >= 0 ? built_[static_cast<std::size_t>(work.parent_work)] : nullptr;
  const auto own = plain.own_name();
  auto owned = world_.make_detached(std::string(own ? *own : std::string_view("Object")));
  SceneObject* object = owned.get();
  objects_.push_back(std::move(owned));
  if (parent) object->set_parent(parent, false);
  read_plain_fields(plain, *object, cx);
  if (plain.has_components) read_components(plain.components, *object, cx);
  built_.push_back(object);
}

// The first letter narrows the search to at most two comparisons: "size" goes to 's', matches
// neither "scale" nor "set", and gives null. An empty key takes the default branch. A new key
// needs a member and a case here, or build refuses it as unknown.
const Json** SceneBuilder::ObjectKeys::slot(const std::string& key) {
  switch (key.empty() ? '\0' : key[0]) {
    case 'a': return key == "active" ? &active : nullptr;
    case 'c': return key == "components" ? &components : key == "children" ? &children : nullptr;
    case 'i': return key == "id" ? &id : nullptr;
    case 'l': return key == "layer" ? &layer : nullptr;
    case 'n': return key == "name" ? &name : nullptr;
    case 'p': return key == "position" ? &position : nullptr;
    case 'r': return key == "rotation" ? &rotation : nullptr;
    case 's': return key == "scale" ? &scale : key == "set" ? &set : nullptr;
    case 't': return key == "tag" ? &tag : key == "template" ? &template_name : nullptr;
    default: return nullptr;
  }
}

SceneObject& SceneBuilder::build_template_instance(const Json& name, LoadContext& cx) {
  cx.field = "template";
  if (!name.is_string()) cx.fail("expected a template name, got " + json_kind(name));
  std::vector<std::unique_ptr<SceneObject>> copy;
  try {
    copy = templates_.build(name.get<std::string>());
  } catch (const SceneError& e) {
    // The template's own error becomes the text of a new one placed at this object, so the message
    // tells both where the copy was asked for and what went wrong inside.
    cx.fail(e.what());
  }
  cx.field.clear();
  // The copy's first object is its root. The reference stays good after the loop below, because
  // moving a unique_ptr does not move the object it owns.
  SceneObject& root = *copy.front();
  for (auto& o : copy) objects_.push_back(std::move(o));
  return root;
}

namespace {
void check_layer(int layer, const LoadContext& cx) {
  if (layer < 0 || layer > 31) cx.fail("layer must be 0..31");
}
/// `given` is the value as written, for the message.
template <class Given>
void check_scale(Vec3 s, const Given& given, const LoadContext& cx) {
  // Written as a negated "all above 0" so that a NaN is refused too; a test for s.x <= 0 would let
  // it through. `given` is a callable, so the JSON value is put together only when the check
  // fails.
  if (!(s.x > 0 && s.y > 0 && s.z > 0)) cx.fail("a scale is above 0 on every axis, got " + given().dump());
}
/// A number the quick reader took for `field`, read as read_value reads the document's
/// number: a value beyond a float is refused with the same message. The context names
/// the field only then, so that the many numbers that fit cost no text.
[[gnu::noinline]] float float_beyond(const PlainNumber& number, const char* field, LoadContext& cx) {
  cx.field = field;
  float out = 0;
  read_value(number.as_json(), out, cx);
  return out;
}
inline float float_of(const PlainNumber& number, const char* field, LoadContext& cx) {
  const double v = number.as_double();
  // The range is tested while the value is still a double, because converting one beyond float's
  // range is undefined. 0.5 passes and is cast; 1e39 is above float's maximum of about 3.4e38 and
  // goes to float_beyond, as do infinities and NaN.
  if (std::isfinite(v) && std::abs(v) <= static_cast<double>(std::numeric_limits<float>::max()))
    return static_cast<float>(v);
  return float_beyond(number, field, cx);
}
Vec3 vec3_of(const std::array<PlainNumber, 3>& numbers, const char* field, LoadContext& cx) {
  return {float_of(numbers[0], field, cx), float_of(numbers[1], field, cx), float_of(numbers[2], field, cx)};
}
}  // namespace

namespace {
[[noreturn]] void fail_duplicate_id(std::string_view id, const LoadContext& cx) {
  cx.fail("duplicate id \"" + std::string(id) + "\"");
}
}  // namespace

// ids_ keeps a view of the id, so the string must live as long as the builder; here it lies in a
// tree the builder or its caller holds. Objects inside a template copy are not entered, apart from
// a root that is given an "id" in this file.
void SceneBuilder::set_id(std::string_view id, SceneObject& object, const LoadContext& cx) {
  if (!ids_.add(id, &object)) fail_duplicate_id(id, cx);
}

// A key that is absent leaves the object as it is, which is how a template copy keeps the values
// its file does not mention. The helper names the field in the context while its value is read and
// clears it after, so a later error is not blamed on it.
void SceneBuilder::read_object_fields(const ObjectKeys& keys, SceneObject& object, LoadContext& cx) {
  auto field = [&](const Json* given, const char* key, auto&& apply) {
    if (!given) return;
    cx.field = key;
    apply(*given);
    cx.field.clear();
  };
  auto text = [&](const Json& j) -> const std::string& {
    if (!j.is_string()) cx.fail("expected a text, got " + json_kind(j));
    return j.get_ref<const std::string&>();
  };
  field(keys.id, "id", [&](const Json& j) { set_id(text(j), object, cx); });
  field(keys.name, "name", [&](const Json& j) {
    // A new object was already made with this name, so it is set mainly for template copies. The
    // text check still matters: build falls back to the id when "name" is not a string, and the
    // error comes from here.
    if (object.name() != text(j)) object.set_name(text(j));
  });
  field(keys.tag, "tag", [&](const Json& j) { object.set_tag(text(j)); });
  field(keys.layer, "layer", [&](const Json& j) {
    int layer = 0;
    read_value(j, layer, cx);
    check_layer(layer, cx);
    object.set_layer(layer);
  });
  field(keys.active, "active", [&](const Json& j) {
    bool active = true;
    read_value(j, active, cx);
    object.set_active(active);
  });
  field(keys.position, "position", [&](const Json& j) {
    Vec3 p{};
    read_value(j, p, cx);
    object.node().set_local_position(p);
  });
  field(keys.rotation, "rotation", [&](const Json& j) {
    Vec3 e{};
    read_value(j, e, cx);
    object.node().set_local_euler(e);
  });
  field(keys.scale, "scale", [&](const Json& j) {
    Vec3 s{1, 1, 1};
    read_value(j, s, cx);
    check_scale(s, [&] { return j; }, cx);
    object.node().set_local_scale(s);
  });
}

void SceneBuilder::read_plain_fields(const PlainObject& plain, SceneObject& object, LoadContext& cx) {
  // The same fields in the same order as read_object_fields, from values already typed.
  // The context is told the field only when a message needs it.
  if (plain.has_id && !ids_.add(plain.id, &object)) {
    cx.field = "id";
    fail_duplicate_id(plain.id, cx);
  }
  if (plain.has_name && object.name() != plain.name) object.set_name(std::string(plain.name));
  if (plain.has_tag) object.set_tag(std::string(plain.tag));
  if (plain.has_layer) {
    // Set beforehand, unlike the other plain fields, because read_value and check_layer report
    // through the context directly.
    cx.field = "layer";
    int layer = 0;
    read_value(plain.layer.as_json(), layer, cx);
    check_layer(layer, cx);
    object.set_layer(layer);
  }
  if (plain.has_active) object.set_active(plain.active);
  if (plain.has_position) object.node().set_local_position(vec3_of(plain.position, "position", cx));
  if (plain.has_rotation) object.node().set_local_euler(vec3_of(plain.rotation, "rotation", cx));
  if (plain.has_scale) {
    const Vec3 s = vec3_of(plain.scale, "scale", cx);
    // The condition is tested here first so that the field is named only on failure. It must stay
    // the same as the one in check_scale, which is relied on to throw.
    if (!(s.x > 0 && s.y > 0 && s.z > 0)) {
      cx.field = "scale";
      check_scale(s, [&] { return Json::array({plain.scale[0].as_json(), plain.scale[1].as_json(), plain.scale[2].as_json()}); }, cx);
    }
    object.node().set_local_scale(s);
  }
  // The layer leaves its name in the context even when it is read well, and it would otherwise
  // stick to errors from the components.
  if (!cx.field.empty()) cx.field.clear();
}

void SceneBuilder::read_components(const Json& list, SceneObject& object, LoadContext& cx) {
  if (!list.is_array()) {
    cx.field = "components";
    cx.fail("expected a list of components, got " + json_kind(list));
  }
  for (const Json& desc : list) {
    cx.component.clear();
    cx.field.clear();
    // The order of the tests matters: indexing a const JSON object by a missing key is undefined,
    // so contains must come before desc["type"].
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
      cx.fail("a component needs \"type\": its type name");
    const std::string type = desc["type"].get<std::string>();
    cx.component = type;
    const CatalogEntry* entry = catalog_.find(type);
    if (!entry) cx.fail("unknown component type \"" + type + "\"");
    if (!entry->type->create) cx.fail("component type \"" + type + "\" cannot be made from a scene");
    Component& c = object.attach(entry->type->create(), *entry->type);
    // Fresh for each description, so a repeated field is refused within one component and not
    // across two of the same type.
    GivenFields given;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
      if (it.key() == "type") continue;
      cx.field = it.key();
      if (it.key() == "enabled") {
        given.add(&kEnabled, it.key(), cx);
        bool enabled = true;
        read_value(it.value(), enabled, cx);
        c.set_enabled(enabled);
        continue;
      }
      const FieldInfo* f = entry->field(it.key());
      if (!f) cx.fail("unknown field \"" + it.key() + "\"");
      // Until the lookup succeeds the context shows the key as written; from here it shows the
      // field's own name, whichever spelling the file used.
      cx.field = f->name;
      given.add(f, it.key(), cx);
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
    // "set" changes components the object already has and never adds one; adding is the work of
    // "components".
    if (!c) cx.fail("the object has no component " + it.key());
    if (!it.value().is_object()) cx.fail("expected { field: value }, got " + json_kind(it.value()));
    const CatalogEntry* entry = catalog_.find(it.key());
    GivenFields given;
    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
      cx.field = f.key();
      if (f.key() == "enabled") {
        given.add(&kEnabled, f.key(), cx);
        bool enabled = true;
        read_value(f.value(), enabled, cx);
        c->set_enabled(enabled);
        continue;
      }
      const FieldInfo* info = entry->field(f.key());
      if (!info) cx.fail("unknown field \"" + f.key() + "\"");
      cx.field = info->name;
      given.add(info, f.key(), cx);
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
