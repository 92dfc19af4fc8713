#pragma once
// Builds detached scene objects from the object trees of a scene or template file.
// Nothing joins the world until the whole file has been read and every reference
// resolved, so a file with an error leaves nothing behind.
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/scene_object.hpp"
#include "engine/scene/load_context.hpp"
#include "engine/scene/scene_reader.hpp"

namespace motor {

/// Children inside one another, at most.
inline constexpr int kMaxChildDepth = 64;

class SceneBuilder : private ObjectPaths {
 public:
  SceneBuilder(World& world, Catalog& catalog, AssetStore& assets, TemplateLibrary& templates, std::string file);

  /// Queues object trees: a JSON list of objects, or one object. The builder keeps the
  /// trees it is given (moved in, or copied), or reads trees that the caller keeps
  /// alive until the builder is done (borrowed).
  void add_roots(Json&& roots);
  void add_roots(const Json& roots) { add_roots(Json(roots)); }
  void add_roots_borrowed(const Json& roots);
  /// Gets ready for the trees of a scene file read by the quick reader, about
  /// `expected_objects` of them; the builder keeps the text their names point into.
  void begin_draft(std::shared_ptr<const std::string> text, std::size_t expected_objects);
  /// Queues and builds one root tree read by the quick reader (read_scene_draft's sink).
  /// A failure is kept, not thrown, and the trees after it are skipped: the file is
  /// read to its end first, and only a file the quick reader takes whole reports it.
  void build_draft_tree(SceneDraft& tree);
  /// Throws the failure build_draft_tree kept, if any.
  void throw_draft_failure() const;
  /// The objects built so far by id.
  const ObjectIds& ids() const { return ids_; }
  /// Builds up to `max_objects` more objects; true when every queued object is built.
  bool step(std::size_t max_objects);
  /// Resolves references and bindings. Throws SceneError.
  void finish();
  /// Fraction of the queued objects built so far (0..1).
  float progress() const;

  /// The built objects, parents before children; the first root is first.
  std::vector<std::unique_ptr<SceneObject>> take() { return std::move(objects_); }
  std::size_t queued() const { return work_.size(); }

 private:
  struct Work {
    const Json* node;       // an object as a document, or null for one the quick reader read
    std::string_view name;  // the latter's own name (PlainObject::own_name), when it has one
    bool named;
    int parent_work;        // index into work_, or -1 for a root
  };
  void build(std::size_t index, LoadContext& cx);
  void build_plain(const PlainObject& plain, std::size_t index, LoadContext& cx);
  void flatten(const Json& roots);
  /// Queues `node` and its children, parents first; `depth` is the node's own.
  void flatten_tree(const Json& node, int parent_work, int depth);
  std::string path_of(std::size_t work) const override;
  static std::optional<std::string_view> own_name(const Json& node);
  /// The keys an object may have, each the value given or null.
  struct ObjectKeys {
    const Json *id = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr;
    const Json *position = nullptr, *rotation = nullptr, *scale = nullptr;
    const Json *template_name = nullptr, *set = nullptr, *components = nullptr, *children = nullptr;
    /// Where the value of `key` goes; null for a key an object does not have.
    const Json** slot(const std::string& key);
  };
  SceneObject& build_template_instance(const Json& name, LoadContext& cx);
  void read_object_fields(const ObjectKeys& keys, SceneObject& object, LoadContext& cx);
  void read_plain_fields(const PlainObject& plain, SceneObject& object, LoadContext& cx);
  void set_id(std::string_view id, SceneObject& object, const LoadContext& cx);
  void read_components(const Json& list, SceneObject& object, LoadContext& cx);
  void apply_overrides(const Json& overrides, SceneObject& object, LoadContext& cx);
  LoadContext context(std::size_t work);

  World& world_;
  Catalog& catalog_;
  AssetStore& assets_;
  TemplateLibrary& templates_;
  std::string file_;
  std::vector<std::unique_ptr<Json>> kept_;  // the trees being built
  std::shared_ptr<const std::string> draft_text_;
  std::exception_ptr draft_failure_;
  // For the tree being built: its objects' work indices, and the plain ones' values.
  std::vector<int> tree_work_of_;
  std::vector<const PlainObject*> tree_plain_;
  std::unique_ptr<LoadContext> tree_cx_;
  std::vector<Work> work_;
  std::vector<SceneObject*> built_;  // by work index
  std::size_t next_ = 0;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  ObjectIds ids_;
  std::vector<std::function<void()>> deferred_;
};

}  // namespace motor
