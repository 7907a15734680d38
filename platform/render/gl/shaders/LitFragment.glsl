#version 330 core
// Lit surfaces inside the shadow's square. Nothing is shadowed outside the map's square, fading
// out towards its edge (per pixel: a big ground quad has its corners far outside it). One
// filtered tap on low quality, as the depth map's filter already blends texels; four on high,
// which soften the edge over a few texels. The map has one level, so the explicit level changes
// nothing but spares a software rasteriser working out a level per pixel.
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
in vec3 vShaded;
#endif
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uAlpha;
uniform float uSoft;        // 1: four taps
uniform float uShadowTexel;  // one texel of the map, in its coordinates
#ifdef SHADOW_BOUNDS
// The depth bounds of the map's blocks (ShadowBounds), when uBounded is 1: a pixel wholly nearer
// or farther than every texel its four taps could touch is lit or shadowed without them, as the
// taps would have it to the bit. The bounds' 65535ths and the small margin round outwards.
uniform highp usampler2D uShadowBounds;
uniform int uBounded;
// 1 lit, 0 shadowed, -1 when only the taps can tell.
float boundedSunlight() {
    vec2 texels = vShadow.xy * vec2(textureSize(uShadowMap, 0));
    // The taps' texels lie within 1.4 of the pixel's; a little more for the sampler's rounding.
    ivec2 block = clamp(ivec2(floor((texels - 1.45) / 4.0)), ivec2(0), textureSize(uShadowBounds, 0) - 1);
    vec2 bounds = vec2(texelFetch(uShadowBounds, block, 0).rg) / 65535.0;
    float ref = clamp(vShadow.z, 0.0, 1.0);
    if (ref < bounds.x - 1e-6) return 1.0;
    if (ref > bounds.y + 1e-6) return 0.0;
    return -1.0;
}
#endif
out vec4 outColor;
float sunlight() {
    vec2 edge = min(vShadow.xy, 1.0 - vShadow.xy);
    float weight = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(vShadow.z, 1.0);
    if (weight <= 0.001) return 1.0;
    float lit;
    if (uSoft > 0.5) {
#ifdef SHADOW_BOUNDS
        if (uBounded != 0) {
            float known = boundedSunlight();
            if (known >= 0.0) return 1.0 - weight * (1.0 - known);
        }
#endif
        float d = uShadowTexel * 0.9;
        lit = (textureLod(uShadowMap, vShadow + vec3(-d, -d, 0.0), 0.0) +
               textureLod(uShadowMap, vShadow + vec3(d, -d, 0.0), 0.0) +
               textureLod(uShadowMap, vShadow + vec3(-d, d, 0.0), 0.0) +
               textureLod(uShadowMap, vShadow + vec3(d, d, 0.0), 0.0)) * 0.25;
    } else {
        lit = textureLod(uShadowMap, vShadow, 0.0);
    }
    return 1.0 - weight * (1.0 - lit);
}
void main() {
    float sun = sunlight();
#ifdef TEXTURED
    vec3 c = surface(vUv, vAlbedo, ROAD) * (vAmbientLight + vSunLight * sun) + vSheen * sun;
    outColor = vec4(mix(encode(c), vFog.rgb, vFog.a), uAlpha);
#else
    outColor = vec4(mix(vShaded, vLit, sun), uAlpha);
#endif
}
