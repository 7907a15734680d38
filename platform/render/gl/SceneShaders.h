// GLSL sources of the 3D passes.
#pragma once

namespace bh::shaders {

// Lit surfaces: meshes and terrain. Colours come from the vertex tint and the object colour.
// Meshes come instanced: each instance brings its model matrix, normal matrix and colour.
// The terrain draws one instance through constant attribute values. Light and fog are worked
// out per vertex (the shapes are low-poly and flat-coloured); only the shadow is per pixel.
inline const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTint;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec2 uFog;
uniform vec3 uFogColor;
uniform int uShadows;
// The colour is base + direct * (the share of sunlight that is not in shadow), fog included.
out vec3 vBase;
out vec3 vDirect;
out float vAlpha;
out vec3 vShadow;
out float vShadowWeight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 colour = aTint.a > 0.5 ? aTint.rgb * iColor.rgb : aTint.rgb;
    vAlpha = iColor.a;
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uToLight), 0.0);
    // A little sheen towards the sun keeps flat faces from looking dead.
    vec3 h = normalize(normalize(uEye - w.xyz) + uToLight);
    float spec = pow(max(dot(n, h), 0.0), 32.0) * 0.15 * step(0.001, ndl);
    float f = clamp((length(w.xyz - uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    vBase = mix(colour * ambient, uFogColor, f);
    vDirect = (colour * ndl + spec) * uLightColor * (1.0 - f);
    vec4 sh = uLightViewProj * vec4(w.xyz + n * 0.04, 1.0);
    vShadow = sh.xyz / sh.w * 0.5 + 0.5;
    // Faces the sun does not reach have no shadow to show (the square's edge is per pixel:
    // a big ground quad has its corners far outside it).
    vShadowWeight = uShadows != 0 && ndl > 0.0 ? 1.0 : 0.0;
    gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(#version 330 core
in vec3 vBase;
in vec3 vDirect;
in float vAlpha;
in vec3 vShadow;
in float vShadowWeight;
uniform sampler2DShadow uShadowMap;
out vec4 outColor;
void main() {
    float lit = 1.0;
    // Nothing outside the shadow map's square, fading out towards its edge; one filtered tap,
    // as the depth map's linear filter already blends four texels.
    vec2 edge = min(vShadow.xy, 1.0 - vShadow.xy);
    float weight = vShadowWeight * clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(vShadow.z, 1.0);
    if (weight > 0.001) lit = mix(1.0, texture(uShadowMap, vShadow), weight);
    outColor = vec4(vBase + vDirect * lit, vAlpha);
}
)";

// Depth only, from the sun.
inline const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0)); }
)";

inline const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the screen at the far plane, coloured by view direction.
inline const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uEye;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    // Points on the far plane are linear in screen position, so the ray can be interpolated.
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform int uSun;
out vec4 outColor;
void main() {
    vec3 dir = normalize(vRay);
    float y = dir.y;
    vec3 c;
    if (y >= 0.0) c = mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6));
    else c = mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
    // Haze: the fog colour gathers near the horizon, where the fogged ground meets the sky.
    c = mix(c, uFogColor, exp(-abs(y) * 14.0) * 0.85);
    if (uSun != 0) {
        float s = max(dot(dir, uToLight), 0.0);
        c += uSunColor * (pow(s, 900.0) * 2.0 + pow(s, 40.0) * 0.25);
    }
    outColor = vec4(c, 1.0);
}
)";

// Particles: small camera-facing squares, round and soft; one instance per particle.
inline const char* kParticleVertex = R"(#version 330 core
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
)";

inline const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vCorner;
out vec4 outColor;
void main() {
    float r = length(vCorner) * 2.0;
    float a = clamp((1.0 - r) * 3.0, 0.0, 1.0);
    if (a <= 0.0) discard;
    outColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace bh::shaders
