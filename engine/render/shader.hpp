#pragma once
// A shader program's sources. The asset path names the fragment shader
// ("shaders/clouds.frag"); its vertex shader is the .vert file of the same name
// beside it, or standard.vert of that folder when there is none.
//
// Sources are written without a #version line: the backend puts
// "#version 330 core" (desktop) or "#version 300 es" (phones) in front.
//
// Every shader sees the frame's uniforms (matrices, sun, ambient, fog) and every
// global shader value by its name as a uniform of that name (float or vec4).
#include <filesystem>
#include <memory>
#include <string>

namespace motor {

class Shader {
 public:
  std::string name;             ///< the fragment file's stem, for messages
  std::string vertex_source;
  std::string fragment_source;

  /// Reads the pair; throws std::runtime_error naming the missing file.
  static std::shared_ptr<Shader> load_file(const std::filesystem::path& fragment_file);
  /// The text of one shader file; throws std::runtime_error naming a file it cannot read.
  static std::string read_source(const std::filesystem::path& file);

  /// The backend's compiled program (an opaque handle with its own deleter).
  std::shared_ptr<void> device;
};

}  // namespace motor
