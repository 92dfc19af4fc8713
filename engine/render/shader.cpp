#include "engine/render/shader.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace motor {

std::string Shader::read_source(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read shader \"" + file.string() + "\"");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::shared_ptr<Shader> Shader::load_file(const std::filesystem::path& fragment_file) {
  auto shader = std::make_shared<Shader>();
  shader->name = fragment_file.stem().string();
  shader->fragment_source = read_source(fragment_file);
  auto vertex = fragment_file;
  vertex.replace_extension(".vert");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(vertex, ec)) vertex = fragment_file.parent_path() / "standard.vert";
  shader->vertex_source = read_source(vertex);
  return shader;
}

}  // namespace motor
