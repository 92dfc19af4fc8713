#include "engine/scene/assets.hpp"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace motor {

std::filesystem::path AssetStore::resolve(const std::string& relative) const {
  const std::filesystem::path rel(relative);
  if (relative.empty() || rel.is_absolute())
    throw SceneError("asset path \"" + relative + "\" must be relative to the assets folder");
  for (const auto& part : rel.lexically_normal())
    if (part == "..") throw SceneError("asset path \"" + relative + "\" leaves the assets folder");
  return root_ / rel.lexically_normal();
}

std::shared_ptr<void> AssetStore::load_erased(std::type_index type, const std::string& relative) {
  const auto key = std::make_pair(type, relative);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) throw SceneError("no loader for the kind of asset \"" + relative + "\"");
  const auto file = resolve(relative);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw SceneError("asset \"" + relative + "\" not found");
  auto asset = loader->second(file);
  if (!asset) throw SceneError("asset \"" + relative + "\" could not be read");
  cache_[key] = asset;
  return asset;
}

std::filesystem::path default_asset_root() {
  if (const char* env = std::getenv("BUSAO_ASSETS"); env && *env) return env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (std::filesystem::is_regular_file(dir / "assets" / "scenes" / "build.json", ec)) return dir / "assets";
    }
  }
  return BUSAO_SOURCE_ASSETS;
}

}  // namespace motor
