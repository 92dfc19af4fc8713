#pragma once
// How a surface looks: a shader, a main texture, a colour and a few values. A
// material file (assets/materials/*.json) is
//   { "shader": "shaders/lit.frag", "texture": "textures/asphalt.png",
//     "color": [0.4, 0.4, 0.4, 1], "smoothness": 0.2, "specular": 0.5,
//     "specular_power": 64, "emission": [0, 0, 0], "transparent": false,
//     "double_sided": false, "values": { "_brilho": 0.5 } }
// with every key optional (the lit shader, no texture, white).
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/math/math.hpp"

namespace motor {

class Shader;
class Texture;
class AssetStore;

class Material {
 public:
  std::shared_ptr<Shader> shader;         ///< null: the renderer's standard lit shader
  std::shared_ptr<Texture> main_texture;  ///< null: plain white
  Color color{1, 1, 1, 1};                ///< multiplies the texture
  float smoothness = 0;                   ///< 0 matte .. 1 mirror-like (scales the sky's reflection)
  float specular = 0;                     ///< strength of the lights' highlights, 0 none .. 1 a polished surface
  float specular_power = 32;              ///< sharpness of the highlights (Blinn-Phong exponent, 1 .. 2048)
  /// Light the surface gives off itself, added whatever lights it (a lit lamp's
  /// lens); each channel may pass 1 for a lamp that outshines its lit surroundings.
  Color emission{0, 0, 0, 1};
  bool transparent = false;               ///< blended over what is behind, drawn after the opaque
  bool double_sided = false;              ///< both faces drawn (a sphere seen from inside)
  /// The part of the main texture that texture coordinates 0..1 span: x, y, width,
  /// height as fractions from its top-left (shaders that read u_main_texture_rect).
  Vec4 texture_rect{0, 0, 1, 1};
  /// Per-material shader values by uniform name.
  std::map<std::string, Vec4> values;

  /// A copy that shares the shader and texture.
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  /// Reads a material file; texture and shader paths go through `assets`.
  static std::shared_ptr<Material> load_file(const std::filesystem::path& file, AssetStore& assets);
};

}  // namespace motor
