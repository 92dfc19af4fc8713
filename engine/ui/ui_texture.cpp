#include "engine/ui/ui_texture.hpp"

#include <filesystem>

#include "engine/scene/value_io.hpp"

namespace motor {

void read_value(const Json& j, UiTexture& out, const LoadContext& cx) {
  if (j.is_null()) {
    out = {};
    return;
  }
  if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
    cx.fail("expected { \"asset\": path }, got " + json_kind(j));
  const std::string path = j["asset"].get<std::string>();
  if (cx.assets) {
    std::filesystem::path file;
    try {
      file = cx.assets->resolve(path);
    } catch (const SceneError& e) {
      cx.fail(e.what());
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) cx.fail("asset \"" + path + "\" not found");
  }
  out.path = path;
}

Json write_value(const UiTexture& v) { return v.empty() ? Json(nullptr) : Json(v.path); }

}  // namespace motor
