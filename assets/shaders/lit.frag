// The standard surface: sun with its shadow map, flat ambient, nearby lights with
// their highlights, the sky's reflection on shiny surfaces (paint, glass, chrome),
// the light a lamp's lens gives off itself, and distance fog.
uniform sampler2D u_main_texture;
uniform vec4 u_color;
uniform vec3 u_sun_direction;   // the way the sunlight travels
uniform vec3 u_sun_color;       // colour x intensity
uniform float u_shadow_on;      // 1 with a shadow map
uniform float u_shadow_texel;   // 1 / its size
uniform vec3 u_ambient;         // ambient colour x intensity
uniform vec3 u_sky_color;
uniform vec3 u_horizon_color;
uniform float u_reflection;     // reflection intensity x smoothness
uniform vec2 u_specular;        // highlight strength (0: none), sharpness (Blinn-Phong power)
uniform vec3 u_emission;        // light given off by the surface itself (a lit lamp)
uniform vec3 u_camera_position;
uniform vec3 u_fog;             // start, end, on
uniform vec3 u_fog_color;
uniform float u_sky_light;     // 0 night .. 1 day, as the sky is drawn

#define MAX_PIXEL_LIGHTS 4
uniform int u_plight_count;
uniform vec4 u_plight_position_range[MAX_PIXEL_LIGHTS];
uniform vec4 u_plight_color[MAX_PIXEL_LIGHTS];
uniform vec3 u_plight_direction[MAX_PIXEL_LIGHTS];

layout(location = 0) out vec4 frag_color;

// SHADOW_TAPS picks the shadow filter per quality level: 9 (a soft 3x3 filter), 4
// (2x2, cheaper), 0 (no shadow code at all, for levels and cameras without shadows).
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 9
#endif
#if SHADOW_TAPS > 0
// Compared by the sampler, which blends the four nearest texels' results: one lookup
// filters 2x2 texels, four at half-texel offsets a 3x3 tent.
uniform highp sampler2DShadow u_shadow_map;
#else
uniform highp sampler2D u_shadow_map;
#endif
// The renderer builds a variant per kind of surface, leaving out what the surface does
// not use: a software rasteriser runs both sides of a branch for every pixel, so a
// matte, untextured wall would otherwise pay for highlights, reflections and a texture
// read it throws away. Each is 1 (the code is there) unless the renderer says 0.
#ifndef SPECULAR        // highlights (u_specular.x > 0)
#define SPECULAR 1
#endif
#ifndef REFLECTION      // the sky's reflection (u_reflection > 0)
#define REFLECTION 1
#endif
#ifndef PIXEL_LIGHTS    // lamps lit per pixel (u_plight_count > 0)
#define PIXEL_LIGHTS 1
#endif
#ifndef MAIN_TEXTURE    // a main texture (else it is white)
#define MAIN_TEXTURE 1
#endif
#ifndef VERTEX_LIGHTS   // lamps lit per vertex (u_vlight_count > 0)
#define VERTEX_LIGHTS 1
#endif

// What standard.vert hands on; the same lines in front of both leave out the same ones.
in vec3 v_world_position;
in vec3 v_normal;
in vec4 v_color;
#if MAIN_TEXTURE
in vec2 v_uv;
#endif
#if SHADOW_TAPS > 0
in vec4 v_shadow_position;
#endif
#if VERTEX_LIGHTS
in vec3 v_vertex_light;
#endif

float shadow_factor(vec3 n) {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  if (u_shadow_on < 0.5) return 1.0;
  vec3 p = v_shadow_position.xyz / v_shadow_position.w;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float bias = max(0.0025 * (1.0 - dot(n, -u_sun_direction)), 0.0008);
  float z = p.z - bias;
#if SHADOW_TAPS >= 9
  float h = 0.5 * u_shadow_texel;
  return 0.25 * (texture(u_shadow_map, vec3(p.xy + vec2(-h, -h), z)) + texture(u_shadow_map, vec3(p.xy + vec2(h, -h), z)) +
                 texture(u_shadow_map, vec3(p.xy + vec2(-h, h), z)) + texture(u_shadow_map, vec3(p.xy + vec2(h, h), z)));
#else
  return texture(u_shadow_map, vec3(p.xy, z));
#endif
#endif
}

// The highlight of a light coming from `l` (unit, towards the light), normalised so a
// sharper highlight is brighter rather than only smaller.
float highlight(vec3 n, vec3 l, vec3 to_eye) {
  vec3 h = l + to_eye;
  float len = length(h);
  if (len < 1e-4) return 0.0;  // the light straight behind the surface as seen
  h /= len;
  return u_specular.x * (u_specular.y + 8.0) * 0.125 * pow(max(dot(n, h), 0.0), u_specular.y) * max(dot(n, l), 0.0);
}

void main() {
#if MAIN_TEXTURE
  vec4 albedo = texture(u_main_texture, v_uv) * u_color * v_color;
#else
  vec4 albedo = u_color * v_color;
#endif
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  // One inverse square root for the view's direction and the fog's distance.
  vec3 from_eye = v_world_position - u_camera_position;
  float inv_eye_distance = inversesqrt(max(dot(from_eye, from_eye), 1e-8));
  vec3 view = from_eye * inv_eye_distance;
  vec3 to_eye = -view;
  bool shiny = SPECULAR != 0 && u_specular.x > 0.0;
  // A faint blue moonlight once the sky has gone dark, so that a night is dark, not void.
  vec3 light = u_ambient + vec3(0.035, 0.045, 0.08) * clamp(1.0 - u_sky_light * 2.5, 0.0, 1.0);
#if VERTEX_LIGHTS
  light += v_vertex_light;
#endif
  float sun_lit = shadow_factor(n);
  light += u_sun_color * max(dot(n, -u_sun_direction), 0.0) * sun_lit;
  vec3 spec = vec3(0.0);
#if SPECULAR
  if (shiny) spec = u_sun_color * highlight(n, -u_sun_direction, to_eye) * sun_lit;
#endif
#if PIXEL_LIGHTS
  for (int i = 0; i < MAX_PIXEL_LIGHTS; ++i) {
    if (i >= u_plight_count) break;
    vec3 to_light = u_plight_position_range[i].xyz - v_world_position;
    // One inverse square root for the distance and the direction, not a root and three
    // divisions.
    float inv_d = inversesqrt(max(dot(to_light, to_light), 1e-8));
    float d = dot(to_light, to_light) * inv_d;
    vec3 l = to_light * inv_d;
    float fall = clamp(1.0 - d / max(u_plight_position_range[i].w, 1e-4), 0.0, 1.0);
    float cone = 1.0;
    if (u_plight_color[i].w > -1.5)
      cone = smoothstep(u_plight_color[i].w, mix(u_plight_color[i].w, 1.0, 0.2), dot(-l, u_plight_direction[i]));
    vec3 reach = u_plight_color[i].rgb * fall * fall * cone;
    light += reach * max(dot(n, l), 0.0);
#if SHADOW_TAPS > 0 && SPECULAR
    // The lamps' own highlights only where there are shadows too: the lowest level
    // keeps to the sun's.
    if (shiny) spec += reach * highlight(n, l, to_eye);
#endif
  }
#endif
  vec3 color = albedo.rgb * light + spec;
  // The sky's reflection: its gradient above the horizon, a dim ground below it, dark
  // at night as the sky is.
  // Matte surfaces (most of the ground) skip it.
  vec3 reflected = vec3(0.0);
#if REFLECTION
  if (u_reflection > 0.0) {
    vec3 r = reflect(view, n);
    vec3 sky = r.y >= 0.0 ? mix(u_horizon_color, u_sky_color, r.y) : mix(u_horizon_color, u_horizon_color * 0.3, min(-r.y * 4.0, 1.0));
    // The fifth power by multiplying: a software rasteriser pays a logarithm and an
    // exponential per pixel for pow().
    float grazing = 1.0 - max(dot(to_eye, n), 0.0);
    float grazing2 = grazing * grazing;
    float fresnel = 0.04 + 0.96 * grazing2 * grazing2 * grazing;
    reflected = sky * u_sky_light * u_reflection * fresnel;
  }
#endif
  color += reflected + u_emission;
  if (u_fog.z > 0.5) {
    float d = dot(from_eye, from_eye) * inv_eye_distance;
    // The fog darkens with the sky, so that far land meets the horizon at any hour.
    color = mix(color, max(u_fog_color * u_sky_light, vec3(0.035, 0.05, 0.09) * clamp(1.0 - u_sky_light * 2.5, 0.0, 1.0)), clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0));
  }
  // Glass shows its highlights and reflections more than its see-through colour.
  float alpha = min(albedo.a + dot(spec + reflected, vec3(0.3, 0.5, 0.2)), 1.0);
  frag_color = vec4(color, alpha);
}
