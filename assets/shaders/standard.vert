// The vertex stage of the lit and unlit surfaces. The renderer puts the #version
// line and default precisions in front.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;
uniform mat4 u_shadow_matrix;

// Lights the renderer chose to light per vertex (see light.hpp).
#define MAX_VERTEX_LIGHTS 4
uniform int u_vlight_count;
uniform vec4 u_vlight_position_range[MAX_VERTEX_LIGHTS];  // xyz position, w range
uniform vec4 u_vlight_color[MAX_VERTEX_LIGHTS];           // rgb colour x intensity, w spot cosine (-2: point)
uniform vec3 u_vlight_direction[MAX_VERTEX_LIGHTS];

out vec3 v_world_position;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow_position;
out vec3 v_vertex_light;

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world_position = world.xyz;
  v_normal = normalize(u_normal_matrix * a_normal);
  v_uv = a_uv;
  v_color = a_color;
#if defined(SHADOW_TAPS) && SHADOW_TAPS == 0
  v_shadow_position = vec4(0.0);  // a variant without shadows never reads it
#else
  v_shadow_position = u_shadow_matrix * world;
#endif
  vec3 lit = vec3(0.0);
  for (int i = 0; i < MAX_VERTEX_LIGHTS; ++i) {
    if (i >= u_vlight_count) break;
    vec3 to_light = u_vlight_position_range[i].xyz - world.xyz;
    float d = length(to_light);
    vec3 l = to_light / max(d, 1e-4);
    float fall = clamp(1.0 - d / max(u_vlight_position_range[i].w, 1e-4), 0.0, 1.0);
    float cone = 1.0;
    if (u_vlight_color[i].w > -1.5)
      cone = smoothstep(u_vlight_color[i].w, mix(u_vlight_color[i].w, 1.0, 0.2), dot(-l, u_vlight_direction[i]));
    lit += u_vlight_color[i].rgb * max(dot(v_normal, l), 0.0) * fall * fall * cone;
  }
  v_vertex_light = lit;
  gl_Position = u_projection * u_view * world;
}
