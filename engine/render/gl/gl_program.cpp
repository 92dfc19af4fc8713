/*
 * Builds GL programs from vertex and fragment source and sends uniform values to them by name. The
 * constructor compiles both stages behind the prefix that suits the current context, links them,
 * then records the active uniforms in a map, which the setters and the cached draw locations read.
 * The setters act on whichever program is in use, so this one must be made current with
 * glUseProgram first. LazyProgram puts the whole build off until its first access.
 */
#include "engine/render/gl/gl_program.hpp"

#include <stdexcept>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace motor::gl {

void float_attribute(GLuint index, int components, std::size_t stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  // With a buffer bound to GL_ARRAY_BUFFER the last argument is a byte offset, not an address. For
  // three position floats followed by two UV floats, the UV has stride 20 and offset 12. The
  // vertex array remembers the buffer bound now, so bind both before calling.
  glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<void*>(offset));
}

std::string_view shader_prefix() {
  // Precision lines are required on phones and ignored on desktops.
  return "#version 330 core\nprecision highp float;\nprecision highp int;\n#line 1\n";
}

std::string_view es_shader_prefix() { return "#version 300 es\nprecision highp float;\nprecision highp int;\n#line 1\n"; }

std::string_view context_shader_prefix() { return epoxy_is_desktop_gl() ? shader_prefix() : es_shader_prefix(); }

namespace {
GLuint compile(GLenum stage, const std::string& name, const std::string& source, const std::string& defines) {
  const GLuint s = glCreateShader(stage);
  // The defines go before "#line 1" so that messages keep the file's line numbers.
  std::string full(context_shader_prefix());
  // GLSL wants #version ahead of everything but comments and blank space, so the defines cannot
  // simply lead the text. Each define must end in a newline, or it would swallow the #line
  // directive.
  full.insert(full.rfind("#line 1"), defines);
  full += source;
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating null and is 0 when there is no log; the minimum
    // of 1 keeps the buffer non-empty.
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    glDeleteShader(s);
    throw std::runtime_error("shader \"" + name + "\" (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
  }
  return s;
}
}  // namespace

Program::Program(const std::string& name, const std::string& vertex_source, const std::string& fragment_source,
                 const std::string& defines) {
  const GLuint vs = compile(GL_VERTEX_SHADER, name, vertex_source, defines);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, name, fragment_source, defines);
  } catch (...) {
    // A throwing constructor never reaches the destructor, so each failure path here deletes what
    // it has made so far.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<std::size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(id_, len, nullptr, log.data());
    glDeleteProgram(id_);
    throw std::runtime_error("shader \"" + name + "\" does not link: " + log);
  }
  GLint count = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id_, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
    std::string uname(buf, static_cast<std::size_t>(len));
    const GLint loc = glGetUniformLocation(id_, uname.c_str());
    uniforms_[uname] = {loc, type};
    // GL reports an array as "u_plight_color[0]"; storing "u_plight_color" too lets callers use
    // the bare name.
    if (auto bracket = uname.find('['); bracket != std::string::npos) uniforms_[uname.substr(0, bracket)] = {loc, type};
  }
  // Filled by position, and every member is a GLint, so this order must match the declaration of
  // DrawLocations; a swap would still compile. It reads the map built above.
  draw_ = {location("u_main_texture_rect"), location("u_model"), location("u_normal_matrix"), location("u_color"),
           location("u_reflection"), location("u_specular"), location("u_emission"),
           location("u_plight_count"), location("u_plight_position_range"), location("u_plight_color"),
           location("u_plight_direction"),
           location("u_vlight_count"), location("u_vlight_position_range"), location("u_vlight_color"),
           location("u_vlight_direction")};
}

const Program& LazyProgram::get() const {
  // If the build throws, the pointer stays empty and the next call tries again. The first call
  // needs a current GL context.
  if (!program_) program_ = std::make_unique<Program>(name_, vertex_, fragment_, defines_);
  return *program_;
}

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

GLint Program::location(std::string_view name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? -1 : it->second.location;
}

void Program::set(std::string_view name, float v) const {
  if (GLint l = location(name); l >= 0) glUniform1f(l, v);
}
void Program::set(std::string_view name, int v) const {
  if (GLint l = location(name); l >= 0) glUniform1i(l, v);
}
void Program::set(std::string_view name, Vec2 v) const {
  if (GLint l = location(name); l >= 0) glUniform2fv(l, 1, glm::value_ptr(v));
}
void Program::set(std::string_view name, Vec3 v) const {
  if (GLint l = location(name); l >= 0) glUniform3fv(l, 1, glm::value_ptr(v));
}
void Program::set(std::string_view name, Vec4 v) const {
  if (GLint l = location(name); l >= 0) glUniform4fv(l, 1, glm::value_ptr(v));
}
void Program::set(std::string_view name, const Mat4& m) const {
  // GL_FALSE means no transpose: glm already stores matrices by column, as GL expects.
  if (GLint l = location(name); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void Program::set(std::string_view name, const glm::mat3& m) const {
  if (GLint l = location(name); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(m));
}

void Program::set_by_type(const Uniform& u, Vec4 v) const {
  switch (u.type) {
    case GL_FLOAT: glUniform1f(u.location, v.x); break;
    case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
    case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
    case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
    // The fraction is dropped: 2.9 becomes 2. Types not listed here, such as matrices and
    // samplers, are left unchanged.
    case GL_INT: glUniform1i(u.location, static_cast<int>(v.x)); break;
    default: break;
  }
}

}  // namespace motor::gl
