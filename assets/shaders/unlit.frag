// A surface that shows its texture and colour as they are (screens, mirrors, signs).
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_main_texture;
uniform vec4 u_color;
uniform vec4 u_main_texture_rect;  // the part of the texture that uv 0..1 spans: x, y, width, height

layout(location = 0) out vec4 frag_color;

void main() {
  frag_color = texture(u_main_texture, u_main_texture_rect.xy + v_uv * u_main_texture_rect.zw) * u_color * v_color;
}
