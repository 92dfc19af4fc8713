// The vertex stage of the lit and unlit surfaces. The renderer puts the #version
// line and default precisions in front, and for its own lit surfaces the lines that
// say what the surface uses (see lit.frag): an output the fragment stage does not read
// is left out, for the software rasteriser sets up every output of every triangle.
// Other shaders built on this stage get every output.
#ifndef MAIN_TEXTURE    // a main texture
#define MAIN_TEXTURE 1
#endif
#ifndef VERTEX_LIGHTS   // lamps lit per vertex (u_vlight_count > 0)
#define VERTEX_LIGHTS 1
#endif
#if !defined(SHADOW_TAPS) || SHADOW_TAPS > 0
#define SHADOW_POSITION 1
#else
#define SHADOW_POSITION 0
#endif
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;

out vec3 v_world_position;
out vec3 v_normal;
out vec4 v_color;
#if MAIN_TEXTURE
out vec2 v_uv;
#endif
#if SHADOW_POSITION
uniform mat4 u_shadow_matrix;
out vec4 v_shadow_position;
#endif
#if VERTEX_LIGHTS
// Lights the renderer chose to light per vertex (see light.hpp).
#define MAX_VERTEX_LIGHTS 4
uniform int u_vlight_count;
uniform vec4 u_vlight_position_range[MAX_VERTEX_LIGHTS];  // xyz position, w range
uniform vec4 u_vlight_color[MAX_VERTEX_LIGHTS];           // rgb colour x intensity, w spot cosine (-2: point)
uniform vec3 u_vlight_direction[MAX_VERTEX_LIGHTS];
out vec3 v_vertex_light;
#endif

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world_position = world.xyz;
  v_normal = normalize(u_normal_matrix * a_normal);
  v_color = a_color;
#if MAIN_TEXTURE
  v_uv = a_uv;
#endif
#if SHADOW_POSITION
  v_shadow_position = u_shadow_matrix * world;
#endif
#if VERTEX_LIGHTS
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
#endif
  gl_Position = u_projection * u_view * world;
}
