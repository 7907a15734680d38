#version 330 core
// The sun's disc: a small square on the far plane around the sun's direction, bright in the
// middle and fading out, added onto the sky.
layout(location = 0) in vec2 aCorner;
uniform vec4 uCentre;  // clip position of the sun's direction
uniform vec2 uSize;    // half size in clip units
out vec2 vCorner;
void main() {
    vCorner = aCorner * 2.0;
    gl_Position = vec4(uCentre.xy / uCentre.w + aCorner * 2.0 * uSize, 1.0, 1.0);
}
