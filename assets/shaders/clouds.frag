// The cloud sphere seen from inside: drifting bands of cloud from the main texture,
// shaped by the global values the day and night cycle sets each frame.
in vec3 v_world_position;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_main_texture;
uniform vec4 u_color;
uniform vec3 u_sun_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_position;

uniform float _velocidade;          // game time x drift speed
uniform float _altura;              // height of the cloud band
uniform float _quantidade;          // cover
uniform float _claridade;           // brightness
uniform float _tamanhoNuvem;        // 1 / cloud size
uniform float _intensidade;         // opacity
uniform float _opacidadeHorizonte;  // fade toward the horizon

layout(location = 0) out vec4 frag_color;

void main() {
  vec3 dir = normalize(v_world_position - u_camera_position);
  float up = dir.y - _altura * 0.001;
  vec2 p = dir.xz / max(abs(dir.y) + 0.2, 0.05) * _tamanhoNuvem * 50.0 + vec2(_velocidade * 0.001, 0.0);
  float density = texture(u_main_texture, p).r;
  float cover = smoothstep(1.0 - clamp(_quantidade, 0.0, 1.0), 1.0, density);
  float horizon = mix(1.0, clamp(up * 4.0, 0.0, 1.0), clamp(_opacidadeHorizonte, 0.0, 1.0));
  vec3 light = (u_sun_color + u_ambient) * max(_claridade, 0.0);
  frag_color = vec4(light * u_color.rgb * v_color.rgb, cover * horizon * clamp(_intensidade, 0.0, 1.0) * u_color.a);
}
