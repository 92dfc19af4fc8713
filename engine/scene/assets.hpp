#pragma once
// Assets by path under the assets folder, loaded once and shared.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/scene/scene_error.hpp"

namespace motor {

/// An asset as a component field: `{ "asset": "models/bus.gltf" }` in a scene file.
template <class A>
struct Asset {
  std::shared_ptr<A> ptr;
  std::string path;
  A* get() const { return ptr.get(); }
  A* operator->() const { return ptr.get(); }
  explicit operator bool() const { return ptr != nullptr; }
};

class AssetStore {
 public:
  explicit AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  /// The file for a path relative to the root. Refuses absolute paths and paths
  /// that climb out of the root, so a scene cannot read files elsewhere.
  std::filesystem::path resolve(const std::string& relative) const;

  template <class A>
  using Loader = std::function<std::shared_ptr<A>(const std::filesystem::path& file)>;

  template <class A>
  void set_loader(Loader<A> loader) {
    loaders_[typeid(A)] = [loader](const std::filesystem::path& f) -> std::shared_ptr<void> { return loader(f); };
  }
  template <class A>
  bool has_loader() const {
    return loaders_.count(typeid(A)) > 0;
  }

  /// Loads (or returns the cached) asset; throws SceneError when it cannot.
  template <class A>
  std::shared_ptr<A> load(const std::string& relative) {
    return std::static_pointer_cast<A>(load_erased(typeid(A), relative));
  }
  void clear_cache() { cache_.clear(); }

 private:
  std::shared_ptr<void> load_erased(std::type_index type, const std::string& relative);

  std::filesystem::path root_;
  std::map<std::type_index, std::function<std::shared_ptr<void>(const std::filesystem::path&)>> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

/// The assets folder: $BUSAO_ASSETS, else the folder beside the executable, else
/// the source tree's.
std::filesystem::path default_asset_root();

}  // namespace motor
