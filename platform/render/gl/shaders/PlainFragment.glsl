#version 330 core
// Lit surfaces outside the shadow's square: the same vertex stage, no shadow lookup.
in vec3 vFull;
uniform float uAlpha;
out vec4 outColor;
void main() { outColor = vec4(vFull, uAlpha); }
