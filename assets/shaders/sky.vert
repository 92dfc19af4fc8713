// A triangle over the whole view at the far plane; the fragment stage shades by
// the direction it looks.
uniform mat4 u_inverse_view_projection;
out vec3 v_direction;
void main() {
  vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  vec2 p = corners[gl_VertexID];
  vec4 far_point = u_inverse_view_projection * vec4(p, 1.0, 1.0);
  vec4 near_point = u_inverse_view_projection * vec4(p, -1.0, 1.0);
  v_direction = far_point.xyz / far_point.w - near_point.xyz / near_point.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
