#pragma once
// What reading one field of one component needs to know, and how it reports.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_error.hpp"

namespace motor {

class SceneObject;
class AssetStore;
class TemplateLibrary;
class Catalog;
class World;

using Json = nlohmann::json;

/// Names objects for messages by their place in the file, built only when a message
/// needs one: an object does not carry the path of all its parents.
class ObjectPaths {
 public:
  virtual std::string path_of(std::size_t object) const = 0;

 protected:
  ~ObjectPaths() = default;
};

/// The objects of one file by id, for a builder: ids seen in place (they live as long
/// as the builder), in the order given, found through an open table of small slots.
class ObjectIds {
 public:
  void reserve(std::size_t count);
  /// False when the id is taken already.
  bool add(std::string_view id, SceneObject* object);
  SceneObject* find(std::string_view id) const;
  /// Asks for the memory of the slot where `id` would go (a hint; after reserve).
  void prefetch(std::string_view id) const;

 private:
  struct Entry {
    std::string_view id;
    SceneObject* object;
  };
  void rehash(std::size_t slots);
  std::vector<Entry> entries_;
  /// Per slot: the high half of the id's hash and 1 + its entry's index; 0 when free.
  std::vector<std::uint64_t> slots_;
};

struct LoadContext {
  std::string file;
  std::string object_path;
  /// Or the object's path from these, when set.
  const ObjectPaths* paths = nullptr;
  std::size_t path_index = 0;
  std::string component;
  std::string field;

  World* world = nullptr;
  Catalog* catalog = nullptr;
  AssetStore* assets = nullptr;
  TemplateLibrary* templates = nullptr;
  /// Objects of this file by id: the builder's table, or else a map given by the caller.
  const ObjectIds* file_ids = nullptr;
  std::unordered_map<std::string, SceneObject*>* ids = nullptr;
  /// Work that needs every object of the file (references, bindings).
  std::vector<std::function<void()>>* deferred = nullptr;

  /// Where we are, for messages: file, object path, component, field.
  std::string where() const;
  [[noreturn]] void fail(const std::string& what) const { throw SceneError(where() + ": " + what); }
  /// Runs `work` once every object exists, keeping this context for its messages.
  void defer(std::function<void(const LoadContext&)> work) const;
  /// The object with this id in the file; fails with a message when there is none.
  SceneObject& object_by_id(const std::string& id) const;
};

/// A JSON library error's reason without the library's prefix, for a message.
std::string json_exception_reason(const Json::exception& e);

}  // namespace motor
