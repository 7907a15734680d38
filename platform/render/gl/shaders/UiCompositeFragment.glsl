#version 330 core
// A finished interface layer (premultiplied colour) laid over the world.
in vec2 vLocal;
flat in vec4 vParams;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vParams.xy + vLocal * vParams.zw); }
