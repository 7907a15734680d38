#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aColor2;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vLocal;
flat out vec2 vHalf;
out vec4 vColor;
flat out vec4 vColor2;
flat out vec4 vParams;
void main() {
    vLocal = aLocal;
    vHalf = aHalf;
    vColor = aColor;
    vColor2 = aColor2;
    vParams = aParams;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
