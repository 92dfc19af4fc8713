#pragma once
// Which OpenGL context the rendering tests open: GL 3.3 core, or the phone's
// OpenGL ES 3.0 when BUSAO_TEST_GL_CONTEXT=es (ctest runs each rendering test once
// on each; the ES runs are named "es.*").
#include <cstdlib>
#include <string_view>

namespace busao::testing {

inline bool gles_under_test() {
  const char* v = std::getenv("BUSAO_TEST_GL_CONTEXT");
  return v && std::string_view(v) == "es";
}

}  // namespace busao::testing
