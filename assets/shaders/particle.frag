// Smoke and dust: texture x colour, lit by the ambient and the sun, fogged.
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world_position;
uniform sampler2D u_main_texture;
uniform vec3 u_ambient;
uniform vec3 u_sun_color;
uniform vec3 u_camera_position;
uniform vec3 u_fog;
uniform vec3 u_fog_color;
layout(location = 0) out vec4 frag_color;
void main() {
  vec4 c = texture(u_main_texture, v_uv) * v_color;
  vec3 rgb = c.rgb * clamp(u_ambient + u_sun_color * 0.5, 0.0, 1.5);
  if (u_fog.z > 0.5) {
    float d = length(v_world_position - u_camera_position);
    rgb = mix(rgb, u_fog_color, clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0));
  }
  frag_color = vec4(rgb, c.a);
}
