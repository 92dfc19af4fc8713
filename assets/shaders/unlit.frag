// A surface that shows its texture and colour as they are (screens, mirrors, signs).
in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_main_texture;
uniform vec4 u_color;

layout(location = 0) out vec4 frag_color;

void main() { frag_color = texture(u_main_texture, v_uv) * u_color * v_color; }
