// The vertex stage of window glass (vidro.frag): the glass is flat and its light
// changes slowly across a pane, so the tint's lighting, the sky's reflection and the
// fog are worked out at the corners and blended across, not for every pixel.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_color;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal_matrix;
uniform mat4 u_shadow_matrix;
uniform vec4 u_color;
uniform vec3 u_sun_direction;   // the way the sunlight travels
uniform vec3 u_sun_color;       // colour x intensity
uniform vec3 u_ambient;         // ambient colour x intensity
uniform vec3 u_sky_color;
uniform vec3 u_horizon_color;
uniform float u_reflection;     // reflection intensity x smoothness
uniform vec3 u_camera_position;
uniform vec3 u_fog;             // start, end, on
uniform vec3 u_fog_color;
uniform float u_sky_light;      // 0 night .. 1 day, as the sky is drawn

// Lights the renderer chose to light per vertex (see light.hpp).
#define MAX_VERTEX_LIGHTS 4
uniform int u_vlight_count;
uniform vec4 u_vlight_position_range[MAX_VERTEX_LIGHTS];  // xyz position, w range
uniform vec4 u_vlight_color[MAX_VERTEX_LIGHTS];           // rgb colour x intensity, w spot cosine (-2: point)
uniform vec3 u_vlight_direction[MAX_VERTEX_LIGHTS];

out vec3 v_world_position;
out vec3 v_normal;
out vec4 v_tint;       // the tint lit by all but the sun; its alpha
out vec3 v_sun;        // the tint lit by the sun, which the shadow map may take away
out vec4 v_shadow_position;
out vec3 v_reflected;  // the sky's reflection
out float v_fog;       // 0 clear .. 1 all fog

void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world_position = world.xyz;
  vec3 n = normalize(u_normal_matrix * a_normal);
  v_normal = n;
  vec3 to_eye = normalize(u_camera_position - world.xyz);
  // Both faces show: the one turned to the eye is lit.
  if (dot(n, to_eye) < 0.0) n = -n;
  vec3 light = u_ambient + vec3(0.035, 0.045, 0.08) * clamp(1.0 - u_sky_light * 2.5, 0.0, 1.0);
  for (int i = 0; i < MAX_VERTEX_LIGHTS; ++i) {
    if (i >= u_vlight_count) break;
    vec3 to_light = u_vlight_position_range[i].xyz - world.xyz;
    float d = length(to_light);
    vec3 l = to_light / max(d, 1e-4);
    float fall = clamp(1.0 - d / max(u_vlight_position_range[i].w, 1e-4), 0.0, 1.0);
    float cone = 1.0;
    if (u_vlight_color[i].w > -1.5)
      cone = smoothstep(u_vlight_color[i].w, mix(u_vlight_color[i].w, 1.0, 0.2), dot(-l, u_vlight_direction[i]));
    light += u_vlight_color[i].rgb * max(dot(n, l), 0.0) * fall * fall * cone;
  }
  vec4 tint = u_color * a_color;
  vec3 reflected = vec3(0.0);
  if (u_reflection > 0.0) {
    vec3 r = reflect(-to_eye, n);
    vec3 sky = r.y >= 0.0 ? mix(u_horizon_color, u_sky_color, r.y)
                          : mix(u_horizon_color, u_horizon_color * 0.3, min(-r.y * 4.0, 1.0));
    float grazing = 1.0 - max(dot(to_eye, n), 0.0);
    float grazing2 = grazing * grazing;
    reflected = sky * (u_sky_light * u_reflection * (0.04 + 0.96 * grazing2 * grazing2 * grazing));
  }
  v_tint = vec4(tint.rgb * light, tint.a);
  v_sun = tint.rgb * u_sun_color * max(dot(n, -u_sun_direction), 0.0);
  v_shadow_position = u_shadow_matrix * world;
  v_reflected = reflected;
  v_fog = 0.0;
  if (u_fog.z > 0.5)
    v_fog = clamp((length(world.xyz - u_camera_position) - u_fog.x) / max(u_fog.y - u_fog.x, 1e-3), 0.0, 1.0);
  gl_Position = u_projection * u_view * world;
}
