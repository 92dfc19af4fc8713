#pragma once
// A linked GL program with its active uniforms by name.
#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/math/math.hpp"

namespace motor::gl {

/// The lines put in front of every shader source on a desktop (GLSL 3.30 core).
std::string_view shader_prefix();
/// The same for phones (GLSL ES 3.00); every shader must compile with it too.
std::string_view es_shader_prefix();
/// The one of the two that the current context reads (an ES context the ES one).
std::string_view context_shader_prefix();

/// Points float attribute `index` of the bound vertex array at `components` floats,
/// `offset` bytes into each vertex of `stride` bytes of the bound buffer, and switches it on.
void float_attribute(GLuint index, int components, std::size_t stride, std::size_t offset);

class Program {
 public:
  /// Compiles and links; throws std::runtime_error with the compiler's log.
  /// `defines` ("#define X 1\n" lines) go in front of both stages' sources.
  Program(const std::string& name, const std::string& vertex_source, const std::string& fragment_source,
          const std::string& defines = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  GLuint id() const { return id_; }
  /// The context is gone (and the program with it): the destructor must not call GL.
  void forget() { id_ = 0; }
  struct Uniform {
    GLint location = -1;
    GLenum type = 0;
  };
  /// Active uniforms by name (arrays by their base name and "name[0]").
  const std::map<std::string, Uniform, std::less<>>& uniforms() const { return uniforms_; }
  GLint location(std::string_view name) const;

  /// Where the values that change with every draw go (-1: not in this program), found
  /// once at link time: a frame makes some thousand draws.
  struct DrawLocations {
    GLint main_texture_rect = -1, model = -1, normal_matrix = -1, color = -1, reflection = -1, specular = -1,
          emission = -1;
    GLint plight_count = -1, plight_position_range = -1, plight_color = -1, plight_direction = -1;
    GLint vlight_count = -1, vlight_position_range = -1, vlight_color = -1, vlight_direction = -1;
  };
  const DrawLocations& draw_locations() const { return draw_; }

  void set(std::string_view name, float v) const;
  void set(std::string_view name, int v) const;
  void set(std::string_view name, Vec2 v) const;
  void set(std::string_view name, Vec3 v) const;
  void set(std::string_view name, Vec4 v) const;
  void set(std::string_view name, const Mat4& m) const;
  void set(std::string_view name, const glm::mat3& m) const;
  /// A value by the uniform's own type (float: x, vec2/3/4: the first components).
  void set_by_type(const Uniform& u, Vec4 v) const;

 private:
  GLuint id_ = 0;
  std::map<std::string, Uniform, std::less<>> uniforms_;
  DrawLocations draw_;
};

/// A program compiled the first time it is drawn with. Each program costs the driver's
/// compiler memory and code for as long as it lives, and a quality level or a scene
/// may never draw with some (the shadow filters without shadows, particles in a scene
/// without any). The sources are held from the start, so a missing file is found then;
/// a source that does not compile throws at the first use, as Program does.
class LazyProgram {
 public:
  LazyProgram() = default;
  LazyProgram(std::string name, std::string vertex_source, std::string fragment_source, std::string defines = {})
      : name_(std::move(name)), vertex_(std::move(vertex_source)), fragment_(std::move(fragment_source)),
        defines_(std::move(defines)) {}

  const Program& get() const;
  const Program& operator*() const { return get(); }
  const Program* operator->() const { return &get(); }
  /// True once it was used (and compiled).
  bool compiled() const { return program_ != nullptr; }
  /// Deletes the program if it was compiled.
  void reset() { program_.reset(); }

 private:
  std::string name_, vertex_, fragment_, defines_;
  mutable std::unique_ptr<Program> program_;
};

}  // namespace motor::gl
