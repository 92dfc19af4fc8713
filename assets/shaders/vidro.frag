// Window glass: a thin lit tint, the sky's reflection growing towards grazing angles,
// the sun's highlight and distance fog. From the driver's seat the windscreen and the
// side windows cover most of the screen, so the glass leaves out what it barely shows
// and a software rasteriser pays dearly for: a filtered shadow (one tap of the shadow
// map is enough to darken a pane under the roof), the lamps lit per pixel (those lit
// per vertex still reach it) and a texture (its tint is its colour). What changes
// slowly across a pane comes from the vertex stage (vidro.vert); only the shadow and
// the sun's highlight, small and sharp, are worked out for each pixel.
in vec3 v_world_position;
in vec3 v_normal;
in vec4 v_tint;
in vec3 v_sun;
in vec4 v_shadow_position;
in vec3 v_reflected;
in float v_fog;

uniform highp sampler2DShadow u_shadow_map;  // read through the depth comparison, as the lit shader does
uniform float u_shadow_on;      // 1 with a shadow map
uniform vec3 u_sun_direction;   // the way the sunlight travels
uniform vec3 u_sun_color;       // colour x intensity
uniform vec2 u_specular;        // highlight strength (0: none), sharpness (Blinn-Phong power)
uniform vec3 u_camera_position;
uniform vec3 u_fog_color;
uniform float u_sky_light;      // 0 night .. 1 day, as the sky is drawn

layout(location = 0) out vec4 frag_color;

void main() {
  float sun_lit = 1.0;
  if (u_shadow_on > 0.5) {
    vec3 p = v_shadow_position.xyz / v_shadow_position.w;
    if (p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z <= 1.0)
      sun_lit = texture(u_shadow_map, vec3(p.xy, p.z - 0.0015));
  }
  vec3 spec = vec3(0.0);
  if (u_specular.x > 0.0) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float sun = dot(n, -u_sun_direction);
    if (sun > 0.0) {
      vec3 h = normalize(normalize(u_camera_position - v_world_position) - u_sun_direction);
      spec = u_sun_color * (u_specular.x * (u_specular.y + 8.0) * 0.125 * pow(max(dot(n, h), 0.0), u_specular.y) * sun * sun_lit);
    }
  }
  vec3 color = v_tint.rgb + v_sun * sun_lit + spec + v_reflected;
  vec3 fog = max(u_fog_color * u_sky_light, vec3(0.035, 0.05, 0.09) * clamp(1.0 - u_sky_light * 2.5, 0.0, 1.0));
  color = mix(color, fog, v_fog);
  // Glass shows its highlights and reflections more than its see-through colour.
  frag_color = vec4(color, min(v_tint.a + dot(spec + v_reflected, vec3(0.3, 0.5, 0.2)), 1.0));
}
