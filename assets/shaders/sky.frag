// The sky: a gradient from the horizon to the zenith, warm near the sun when it is
// low, the sun's disc with a glow round it, stars once the light has gone, and below
// the horizon the horizon colour (where the fog meets it, see lit.frag).
in vec3 v_direction;
uniform vec3 u_sky_color;
uniform vec3 u_horizon_color;
uniform vec3 u_sun_direction;  // the way the sunlight travels
uniform vec3 u_sun_color;      // colour x intensity
uniform float u_sky_light;     // 0 night .. 1 day
layout(location = 0) out vec4 frag_color;

float star_hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
  vec3 d = normalize(v_direction);
  vec3 to_sun = -u_sun_direction;
  float sun_height = to_sun.y;                 // sine of the sun's elevation
  float toward_sun = max(dot(d, to_sun), 0.0);
  float up = clamp(d.y, 0.0, 1.0);

  // Dawn and dusk: the horizon turns orange on the sun's side while the sun is low.
  float low_sun = clamp(1.0 - abs(sun_height) * 4.0, 0.0, 1.0);
  vec3 warm = vec3(1.0, 0.55, 0.3);
  // Whole powers by multiplying (pow() is a logarithm and an exponential per pixel).
  float toward_sun2 = toward_sun * toward_sun, toward_sun8 = toward_sun2 * toward_sun2 * toward_sun2 * toward_sun2;
  vec3 horizon = mix(u_horizon_color, warm, low_sun * toward_sun2 * toward_sun * 0.8);
  vec3 c = mix(horizon, u_sky_color, pow(up, 0.55));
  if (d.y < 0.0) c = horizon;
  c *= u_sky_light;
  // The night sky keeps a deep blue, lighter toward the horizon.
  float night_sky = clamp(1.0 - u_sky_light * 2.5, 0.0, 1.0);
  c = max(c, mix(vec3(0.035, 0.05, 0.09), vec3(0.012, 0.018, 0.045), sqrt(up)) * night_sky);

  // The disc (about half a degree) and its glow, only while the sun is up.
  float above = smoothstep(-0.05, 0.02, sun_height);
  float disc = smoothstep(0.99985, 0.99995, toward_sun);
  float toward_sun64 = toward_sun8 * toward_sun8;
  toward_sun64 *= toward_sun64;
  toward_sun64 *= toward_sun64;
  float glow = toward_sun64 * 0.35 + toward_sun8 * 0.12 * low_sun;
  vec3 sun = clamp(u_sun_color, 0.0, 1.5);
  c += (vec3(1.0, 0.95, 0.85) * disc * 4.0 + sun * glow) * above * step(0.0, d.y - 0.0);

  // Stars fade in as the sky darkens. The renderer builds the sky without them (STARS
  // 0) for the hours when none shows: the branch alone would not spare their cost.
#if !defined(STARS) || STARS
  float night = clamp(1.0 - u_sky_light * 3.0, 0.0, 1.0);
  if (night > 0.0 && d.y > 0.0) {
    vec3 cell = floor(d * 260.0);
    float s = star_hash(cell);
    c += vec3(step(0.997, s) * (s - 0.997) * 300.0 * night * up);
  }
#endif
  frag_color = vec4(c, 1.0);
}
