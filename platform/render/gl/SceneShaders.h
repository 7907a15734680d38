// GLSL sources of the 3D passes.
#pragma once

namespace bh::shaders {

// Lit surfaces: meshes and terrain. Colours come from the vertex tint and the object colour.
inline const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTint;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uColor;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vColor = aTint.a > 0.5 ? vec4(aTint.rgb * uColor.rgb, uColor.a) : vec4(aTint.rgb, uColor.a);
    vShadow = uLightViewProj * vec4(w.xyz + normalize(vNormal) * 0.04, 1.0);
    gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vShadow;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform int uShadows;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 outColor;
float shadowFactor() {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s = 0.0;
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.6, -0.6) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.6, -0.6) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-0.6, 0.6) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(0.6, 0.6) * uShadowTexel, p.z));
    // Fade out towards the edge of the shadowed area instead of a hard border.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s * 0.25, fade);
}
void main() {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, uToLight), 0.0);
    float lit = ndl * shadowFactor();
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    vec3 viewDir = normalize(uEye - vWorld);
    vec3 h = normalize(viewDir + uToLight);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * 0.18 * lit;
    vec3 c = vColor.rgb * (ambient + uLightColor * lit) + uLightColor * spec;
    float d = length(vWorld - uEye);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    outColor = vec4(mix(c, uFogColor, f * f * (3.0 - 2.0 * f)), vColor.a);
}
)";

// Depth only, from the sun.
inline const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

inline const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: one triangle over the screen at the far plane, coloured by view direction.
inline const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform int uSun;
out vec4 outColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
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

// Particles: small camera-facing squares, round and soft.
inline const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aCentre;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;
layout(location = 3) in float aSize;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    vec3 p = aCentre + (uRight * aCorner.x + uUp * aCorner.y) * aSize;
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
