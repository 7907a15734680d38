#version 330 core
// Each texel: the nearest and farthest depth of a 4x4 block of the shadow map, in 16-bit steps
// rounded outwards, so that the bounds hold every depth of the block. The map is read through a
// sampler that does not compare, as plain depths.
uniform highp sampler2D uDepth;
out uvec2 outBounds;
void main() {
    ivec2 base = ivec2(gl_FragCoord.xy) * 4;
    ivec2 last = textureSize(uDepth, 0) - 1;
    float lo = 1.0, hi = 0.0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            float d = texelFetch(uDepth, min(base + ivec2(i, j), last), 0).r;
            lo = min(lo, d);
            hi = max(hi, d);
        }
    outBounds = uvec2(floor(clamp(lo, 0.0, 1.0) * 65535.0), ceil(clamp(hi, 0.0, 1.0) * 65535.0));
}
