// The cloud sphere seen from inside: a layer of drifting cloud drawn on a plane over
// the view, shaped by the global values that the day and night cycle sets each frame.
// The main texture (white when none) tints the cover; the shapes are noise.
in vec3 v_world_position;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_main_texture;
uniform vec4 u_color;
uniform vec3 u_sun_color;        // colour x intensity
uniform vec3 u_sun_direction;    // the way the sunlight travels
uniform vec3 u_ambient;          // ambient colour x intensity
uniform vec3 u_camera_position;
uniform int u_quality;           // the quality level, 0 lowest

uniform float _velocidade;          // game time x drift speed
uniform float _altura;              // height of the cloud layer
uniform float _quantidade;          // cover, 0.1 .. 1
uniform float _claridade;           // brightness, 0 .. 10
uniform float _tamanhoNuvem;        // 1 / cloud size
uniform float _intensidade;         // opacity, 0 .. 50
uniform float _opacidadeHorizonte;  // how quickly the clouds fade in above the horizon

layout(location = 0) out vec4 frag_color;

float hash(vec2 p) {
  p = fract(p * vec2(123.34, 456.21));
  p += dot(p, p + 45.32);
  return fract(p.x * p.y);
}

float value_noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = hash(i), b = hash(i + vec2(1.0, 0.0)), c = hash(i + vec2(0.0, 1.0)), d = hash(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

// Five layers of noise at the highest quality level, one fewer per level below: the
// lowest keeps the shapes and loses the finest wisps, which cost most of the sky.
float clouds(vec2 p) {
  int octaves = 3 + clamp(u_quality, 0, 2);
  float sum = 0.0, amplitude = 0.5, total = 0.0;
  for (int i = 0; i < 5; ++i) {
    if (i >= octaves) break;
    sum += value_noise(p) * amplitude;
    total += amplitude;
    p = p * 2.03 + vec2(17.1, 9.2);
    amplitude *= 0.5;
  }
  return sum / total;
}

void main() {
  vec3 dir = normalize(v_world_position - u_camera_position);
  if (dir.y <= 0.0) discard;
  // Where the view meets a plane `_altura` high, in cloud units.
  float height = max(_altura, 0.5) / 17.0;
  vec2 p = dir.xz / (dir.y + 0.08) * height * 2.2 * _tamanhoNuvem;
  vec2 wind = vec2(_velocidade, _velocidade * 0.35) * 0.0015;
  float density = clouds(p + wind) * texture(u_main_texture, p * 0.05).r;
  float threshold = 1.0 - clamp(_quantidade, 0.0, 1.0) * 1.6;
  float cover = smoothstep(threshold, threshold + 0.22, density);
  float horizon = clamp(dir.y * max(_opacidadeHorizonte, 1.0) * 0.15, 0.0, 1.0);
  float alpha = cover * horizon * clamp(_intensidade / 30.0, 0.0, 1.0) * u_color.a;

  // Thick parts are darker underneath; the side toward the sun is brighter.
  vec3 light = u_sun_color * 0.8 + u_ambient * 0.7;
  float toward_sun = max(dot(dir, -u_sun_direction), 0.0);
  float shade = mix(1.0, 0.72, smoothstep(threshold + 0.1, threshold + 0.5, density));
  float toward_sun4 = toward_sun * toward_sun;
  toward_sun4 *= toward_sun4;
  vec3 c = vec3(1.0) * shade * light * (max(_claridade, 0.0) / 9.0) + u_sun_color * (toward_sun4 * toward_sun4 * toward_sun4) * 0.3;
  frag_color = vec4(c * u_color.rgb * v_color.rgb, alpha);
}
