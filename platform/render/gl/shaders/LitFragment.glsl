#version 330 core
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
