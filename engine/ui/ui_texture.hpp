#pragma once
// A picture named by a UI element: `{ "asset": "textures/botao.png" }` in a scene file.
// The UI model keeps only the path (checked to exist when the scene loads); the
// renderer loads the texture itself through the AssetStore, so the UI layer does not
// depend on the renderer's types.
#include <string>

#include "engine/scene/load_context.hpp"

namespace motor {

struct UiTexture {
  std::string path;  ///< relative to the assets folder; empty: no picture
  bool empty() const { return path.empty(); }
  friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

/// Reads `{ "asset": path }` or null; fails the load when the file is not there.
void read_value(const Json& j, UiTexture& out, const LoadContext& cx);
Json write_value(const UiTexture& v);

}  // namespace motor
