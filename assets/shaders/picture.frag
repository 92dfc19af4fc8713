// Shows a kept picture as it was drawn.
in vec2 v_uv;
uniform sampler2D u_picture;
layout(location = 0) out vec4 frag_color;
void main() { frag_color = vec4(texture(u_picture, v_uv).rgb, 1.0); }
