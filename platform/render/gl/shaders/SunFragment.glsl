#version 330 core
in vec2 vCorner;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
    float r = length(vCorner);
    float disc = clamp((0.28 - r) * 40.0, 0.0, 1.0);
    float glow = pow(max(1.0 - r, 0.0), 3.0) * 0.5;
    outColor = vec4(uSunColor * (disc * 1.6 + glow), 1.0);
}
