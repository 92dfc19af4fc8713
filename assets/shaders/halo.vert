// A lamp's glow: a unit square (x and y from -0.5 to 0.5) turned to face the camera,
// at its object's place and of its object's size (x scale), drawn a little towards
// the camera so that the lamp's own housing does not cut into it. The glow is full seen from in front of the lamp (its
// object's +z) and fades out seen from the side.
layout(location = 0) in vec3 a_position;

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;

out vec2 v_uv;
out float v_facing;

void main() {
  vec4 centre = u_view * u_model * vec4(0.0, 0.0, 0.0, 1.0);
  float size = length(u_model[0].xyz);
  vec3 toward = normalize(-centre.xyz);
  vec3 axis = normalize(mat3(u_view) * mat3(u_model) * vec3(0.0, 0.0, 1.0));
  v_facing = smoothstep(0.0, 0.5, dot(axis, toward));
  vec4 p = centre + vec4(a_position.xy * size, 0.0, 0.0);
  p.xyz += toward * min(0.3, size * 0.5);
  v_uv = a_position.xy + 0.5;
  gl_Position = u_projection * p;
}
