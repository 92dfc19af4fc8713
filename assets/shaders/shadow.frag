// Only depth is written.
layout(location = 0) out vec4 frag_color;
void main() { frag_color = vec4(1.0); }
