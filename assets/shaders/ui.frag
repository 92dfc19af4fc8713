// Panels, images and glyphs: texture x colour.
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_main_texture;
layout(location = 0) out vec4 frag_color;
void main() { frag_color = texture(u_main_texture, v_uv) * v_color; }
