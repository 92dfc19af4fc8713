// Open water: a surface rippled by a few travelling waves, the sky mirrored on it by the
// Fresnel term, the sun's glint, and the same distance fog as the lit surfaces. The waves
// move with the global value u_tempo_agua (seconds), kept by the water's component.
in vec3 v_world_position;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow_position;
in vec3 v_vertex_light;

uniform vec4 u_color;           // the water's own colour, deep
uniform vec3 u_sun_direction;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_sky_color;
uniform vec3 u_horizon_color;
uniform vec3 u_camera_position;
uniform vec3 u_fog;
uniform vec3 u_fog_color;
uniform float u_tempo_agua;

layout(location = 0) out vec4 frag_color;

// The slope of one wave travelling along `dir` (metres of wavelength, metres per second).
vec2 wave(vec2 p, vec2 dir, float wavelength, float speed, float height) {
  float k = 6.2831853 / wavelength;
  float phase = k * (dot(dir, p) - speed * u_tempo_agua);
  return dir * (height * k * cos(phase));
}

void main() {
  vec2 p = v_world_position.xz;
  vec2 slope = wave(p, normalize(vec2(1.0, 0.3)), 7.0, 1.3, 0.05) + wave(p, normalize(vec2(-0.4, 1.0)), 4.3, 1.0, 0.035) +
               wave(p, normalize(vec2(0.7, -0.8)), 2.1, 0.7, 0.02) + wave(p, normalize(vec2(-1.0, -0.2)), 1.1, 0.5, 0.01);
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 view = normalize(v_world_position - u_camera_position);
  vec3 r = reflect(view, n);
  vec3 sky = mix(u_horizon_color, u_sky_color, clamp(r.y * 1.5, 0.0, 1.0));
  // Whole powers by multiplying: pow() is a logarithm and an exponential per pixel.
  float grazing = 1.0 - max(dot(-view, n), 0.0);
  float grazing2 = grazing * grazing;
  float fresnel = 0.02 + 0.98 * grazing2 * grazing2 * grazing;
  vec3 body = u_color.rgb * v_color.rgb * (u_ambient + u_sun_color * max(dot(n, -u_sun_direction), 0.0) * 0.6);
  vec3 color = mix(body, sky, fresnel);
  float g = max(dot(r, -u_sun_direction), 0.0);
  float g4 = g * g;
  g4 *= g4;
  float g16 = g4 * g4;
  g16 *= g16;
  float g32 = g16 * g16, g128 = g32 * g32;
  g128 *= g128;
  float glint = g128 * g32 * g16 * g4;  // the 180th power
  color += u_sun_color * glint * 1.5;
  if (u_fog.z > 0.5) {
    float d = length(v_world_position - u_camera_position);
    color = mix(color, u_fog_color, clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0));
  }
  frag_color = vec4(color, 1.0);
}
