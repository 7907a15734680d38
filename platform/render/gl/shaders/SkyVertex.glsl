#version 330 core
// The sky: a grid over the screen at the far plane. Its colours are worked out per vertex: they
// change slowly across the sky. The sun's disc is a square of its own.
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform int uSun;
out vec3 vColour;
void main() {
    vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
    // Haze: the fog colour gathers near the horizon, where the fogged ground meets the sky.
    c = mix(c, uFogColor, exp(-abs(y) * 14.0) * 0.85);
    if (uSun != 0) c += uSunColor * pow(max(dot(dir, uToLight), 0.0), 40.0) * 0.25;
    vColour = c;
    gl_Position = vec4(aNdc, 1.0, 1.0);
}
