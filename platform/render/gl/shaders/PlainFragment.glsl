#version 330 core
// Lit surfaces outside the shadow's square: the same vertex stage, no shadow lookup.
#ifdef TEXTURED
in vec3 vAlbedo;
in vec3 vAmbientLight;
in vec3 vSunLight;
in vec3 vSheen;
in vec4 vFog;
in vec2 vUv;
#ifdef GROUND
in vec3 vRoad;
#define ROAD vRoad
#else
#define ROAD vec3(0.0)
#endif
#else
in vec3 vLit;
#endif
uniform float uAlpha;
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec3 c = surface(vUv, vAlbedo, ROAD) * (vAmbientLight + vSunLight) + vSheen;
    outColor = vec4(mix(encode(c), vFog.rgb, vFog.a), uAlpha);
#else
    outColor = vec4(vLit, uAlpha);
#endif
}
