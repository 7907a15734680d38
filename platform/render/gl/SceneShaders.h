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
uniform float uShadowBias;  // metres the shadow lookup moves off the surface (about a texel and a half)
// The colour is full - shaded * (how much of the sunlight the shadow takes), fog included:
// full is ambient and sun together, shaded the part of the sun a shadow can take away.
out vec3 vFull;
out vec3 vShaded;
out vec3 vShadow;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 colour = aTint.a > 0.5 ? aTint.rgb * iColor.rgb : aTint.rgb;
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uToLight), 0.0);
    // A little sheen towards the sun keeps flat faces from looking dead.
    vec3 h = normalize(normalize(uEye - w.xyz) + uToLight);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.15 * step(0.001, ndl);
    float f = clamp((length(w.xyz - uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    vec3 direct = (colour * ndl + specular) * uLightColor * (1.0 - f);
    vFull = mix(colour * ambient, uFogColor, f) + direct;
    // Faces the sun does not reach have no shadow to show.
    vShaded = uShadows != 0 ? direct : vec3(0.0);
    vec4 sh = uLightViewProj * vec4(w.xyz + n * uShadowBias, 1.0);
    vShadow = sh.xyz / sh.w * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(#version 330 core
in vec3 vFull;
in vec3 vShaded;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uAlpha;
out vec4 outColor;
void main() {
    // Nothing outside the shadow map's square, fading out towards its edge (per pixel: a big
    // ground quad has its corners far outside it); one filtered tap, as the depth map's linear
    // filter already blends four texels. The map has one level, so the explicit level changes
    // nothing but spares a software rasteriser working out a level per pixel.
    vec2 edge = min(vShadow.xy, 1.0 - vShadow.xy);
    float weight = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(vShadow.z, 1.0);
    vec3 c = vFull;
    if (weight > 0.001) c -= vShaded * (weight * (1.0 - textureLod(uShadowMap, vShadow, 0.0)));
    outColor = vec4(c, uAlpha);
}
)";

// Lit surfaces outside the shadow's square: the same vertex stage, no shadow lookup.
inline const char* kPlainFragment = R"(#version 330 core
in vec3 vFull;
uniform float uAlpha;
out vec4 outColor;
void main() { outColor = vec4(vFull, uAlpha); }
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

// The sky: a grid over the screen at the far plane. Its colours are worked out per vertex: they
// change slowly across the sky. The sun's disc is a square of its own.
inline const char* kSkyVertex = R"(#version 330 core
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
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vColour;
out vec4 outColor;
void main() { outColor = vec4(vColour, 1.0); }
)";

// The sun's disc: a small square on the far plane around the sun's direction, bright in the
// middle and fading out, added onto the sky.
inline const char* kSunVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uCentre;  // clip position of the sun's direction
uniform vec2 uSize;    // half size in clip units
out vec2 vCorner;
void main() {
    vCorner = aCorner * 2.0;
    gl_Position = vec4(uCentre.xy / uCentre.w + aCorner * 2.0 * uSize, 1.0, 1.0);
}
)";

inline const char* kSunFragment = R"(#version 330 core
in vec2 vCorner;
uniform vec3 uSunColor;
out vec4 outColor;
void main() {
    float r = length(vCorner);
    float disc = clamp((0.28 - r) * 40.0, 0.0, 1.0);
    float glow = pow(max(1.0 - r, 0.0), 3.0) * 0.5;
    outColor = vec4(uSunColor * (disc * 1.6 + glow), 1.0);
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
