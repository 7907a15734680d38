#version 330 core
// Each block's bounds widened to the blocks right of it and above it: texel (i, j) then holds
// the map's texels from 4i to 4i + 7 across and 4j to 4j + 7 up, which any lookup's soft
// footprint (under four texels) falls within, wherever it starts.
uniform highp usampler2D uBlocks;
out uvec2 outBounds;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uBlocks, 0) - 1;
    uvec2 a = texelFetch(uBlocks, at, 0).rg;
    uvec2 b = texelFetch(uBlocks, min(at + ivec2(1, 0), last), 0).rg;
    uvec2 c = texelFetch(uBlocks, min(at + ivec2(0, 1), last), 0).rg;
    uvec2 d = texelFetch(uBlocks, min(at + ivec2(1, 1), last), 0).rg;
    outBounds = uvec2(min(min(a.x, b.x), min(c.x, d.x)), max(max(a.y, b.y), max(c.y, d.y)));
}
