#version 330 core
// Lit surfaces: meshes and terrain, in linear light, with the SkyColour prelude. Colours come
// from the vertex tint and the object colour, both linear. Meshes come instanced: each instance
// brings its model matrix, normal matrix and colour; the terrain draws one instance through
// constant attribute values. Light and fog are worked out per vertex (the shapes are low-poly
// and flat-coloured); only the shadow, and with TEXTURED the texture, are per pixel.
// Untextured, the vertex stage hands on two finished screen colours, with the sun and without
// it, and the pixel only blends them by the shadow: the screen encoding costs nothing a pixel.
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
layout(location = 11) in vec2 aUv;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightColor;
uniform vec3 uAmbient;        // from the sky, on faces turned up
uniform vec3 uGroundAmbient;  // bounced off the ground, on faces turned down
uniform vec3 uEye;
uniform vec2 uFog;
uniform int uShadows;
uniform float uShadowBias;  // metres the shadow lookup moves off the surface (about a texel and a half)
uniform float uGroundScale;  // texture repeats a metre on the ground (TEXTURED terrain)
out vec3 vShadow;
#ifdef TEXTURED
out vec3 vAlbedo;   // linear, the texture multiplies it
out vec3 vAmbientLight;
out vec3 vSunLight;  // the part a shadow takes away
out vec3 vSheen;     // the sun's highlight, shadowed too, not tinted by the surface
out vec4 vFog;       // the sky's screen colour behind, and how much of it the fog lays over
out vec2 vUv;
#ifdef GROUND
out vec3 vRoad;  // metres across the road, metres along it, road weight
#endif
#else
out vec3 vLit;     // screen colour in full sun
out vec3 vShaded;  // screen colour in shadow
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
#ifdef GROUND
    vec3 albedo = aTint.rgb;
#else
    vec3 albedo = aTint.a > 0.5 ? aTint.rgb * iColor.rgb : aTint.rgb;
#endif
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, uToLight), 0.0);
    // A little sheen towards the sun keeps flat faces from looking dead.
    vec3 toEye = uEye - w.xyz;
    vec3 h = normalize(normalize(toEye) + uToLight);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.06 * step(0.001, ndl);
    float f = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    f = f * f * (3.0 - 2.0 * f);
    // The fog lays the sky behind over the surface's finished screen colour: blended on the
    // screen, as the eye sees haze, so that a shadow far off keeps some of its depth.
    // Near things, fogged not at all, skip working out the sky (whole groups of vertices at once).
    vec3 fog = vec3(0.0);
    if (f > 0.0) fog = encode(skyColour(-normalize(toEye)));
    // Faces the sun does not reach have no shadow to show.
    float shadowable = uShadows != 0 ? 1.0 : 0.0;
#ifdef TEXTURED
    vAlbedo = albedo;
    vAmbientLight = ambient;
    vSunLight = uLightColor * ndl;
    vSheen = uLightColor * specular;
    vFog = vec4(fog, f);
    vUv = aUv;
#ifdef GROUND
    // The ground repeats its texture over the world's plan; its vertices bring their road.
    vUv = w.xz * uGroundScale;
    vRoad = vec3(aUv, aTint.a);
#endif
#else
    vec3 base = albedo * ambient;
    vec3 sun = (albedo * ndl + specular) * uLightColor;
    vLit = mix(encode(base + sun), fog, f);
    vShaded = mix(encode(base + sun * (1.0 - shadowable)), fog, f);
#endif
    vec4 sh = uLightViewProj * vec4(w.xyz + n * uShadowBias, 1.0);
    vShadow = sh.xyz / sh.w * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
