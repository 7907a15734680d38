#version 330 core
// The sky: a grid over the screen at the far plane. Its colours are worked out per vertex: they
// change slowly across the sky. The sun's disc is a square of its own. Needs the SkyColour
// prelude.
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vColour;
void main() {
    vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vColour = encode(skyColour(normalize(far.xyz / far.w - uEye)));
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
