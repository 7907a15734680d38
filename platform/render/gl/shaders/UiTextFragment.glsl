#version 330 core
// The text pass: coverage from the glyph texture.
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    float a = texture(uTex, vLocal / (vHalf * 2.0) + 0.5).a;
    outColor = vec4(vColor.rgb, vColor.a * a);
}
