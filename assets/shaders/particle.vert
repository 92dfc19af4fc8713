// Billboards: the renderer builds each particle's square facing the camera.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world_position;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_world_position = a_position;
  gl_Position = u_projection * u_view * vec4(a_position, 1.0);
}
