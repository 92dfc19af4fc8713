// Sky: horizon to zenith, a glow around the sun, darker below the horizon.
in vec3 v_direction;
uniform vec3 u_sky_color;
uniform vec3 u_horizon_color;
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform float u_sky_light;  // 0 night .. 1 day
layout(location = 0) out vec4 frag_color;
void main() {
  vec3 d = normalize(v_direction);
  vec3 c = mix(u_horizon_color, u_sky_color, pow(clamp(d.y, 0.0, 1.0), 0.6));
  if (d.y < 0.0) c = mix(u_horizon_color, u_horizon_color * 0.6, clamp(-d.y * 4.0, 0.0, 1.0));
  c *= u_sky_light;
  float sun = pow(max(dot(d, -u_sun_direction), 0.0), 400.0);
  c += u_sun_color * sun;
  frag_color = vec4(c, 1.0);
}
