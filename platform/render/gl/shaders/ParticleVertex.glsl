#version 330 core
// Particles: small camera-facing squares, round and soft; one instance per particle.
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCentre;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iSize;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = iColor;
    vCorner = aCorner;
    vec3 p = iCentre + (uRight * aCorner.x + uUp * aCorner.y) * iSize;
    gl_Position = uViewProj * vec4(p, 1.0);
}
