#version 330 core
// Lit surfaces: meshes and terrain. Colours come from the vertex tint and the object colour.
// Meshes come instanced: each instance brings its model matrix, normal matrix and colour.
// The terrain draws one instance through constant attribute values. Light and fog are worked
// out per vertex (the shapes are low-poly and flat-coloured); only the shadow is per pixel.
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
