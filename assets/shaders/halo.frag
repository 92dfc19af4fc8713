// A lamp's glow: the material's colour fading from the centre of the square, strong
// at night and faint by day, as the eye sees a lamp. Drawn see-through.
in vec2 v_uv;
in float v_facing;

uniform vec4 u_color;
uniform float u_sky_light;  // 0 night .. 1 day, as the sky is drawn

layout(location = 0) out vec4 frag_color;

void main() {
  float r = length(v_uv * 2.0 - 1.0);
  float glow = pow(clamp(1.0 - r, 0.0, 1.0), 2.2);
  float night = mix(0.2, 1.0, clamp(1.0 - u_sky_light * 1.4, 0.0, 1.0));
  frag_color = vec4(u_color.rgb, clamp(u_color.a * glow * night * v_facing, 0.0, 1.0));
}
