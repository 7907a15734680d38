// The textured ground, as the lit fragment stages' prelude (with TEXTURED
// defined and GROUND): the terrain's own colour (grass, dirt,
// slopes and road already blended per vertex) with a detail texture laid over it, its grass,
// dirt and road patterns (red, green, blue) mixed by the road weight and the colour's
// greenness; painted lines where the road asks for them. `road`: metres across the road's
// centre line, metres along it, and the road weight.
uniform sampler2D uBase;
uniform float uRoadHalfWidth;
uniform float uMarkings;
vec3 surface(vec2 uv, vec3 albedo, vec3 road) {
    vec3 detail = texture(uBase, uv).rgb;
    float grassy = clamp((albedo.g - albedo.r) * 12.0, 0.0, 1.0);
    float d = mix(mix(detail.g, detail.r, grassy), detail.b, road.z);
    vec3 c = albedo * (0.45 + 1.1 * d);
    // Lines: an edge line inside each side, a dashed centre line; sharp but never thinner
    // than a pixel, so they do not shimmer far off.
    float across = road.x;
    float aa = max(fwidth(across), 0.02);
    float edge = 1.0 - smoothstep(0.07, 0.07 + aa, abs(across - (uRoadHalfWidth - 0.45)));
    float centre = (1.0 - smoothstep(0.06, 0.06 + aa, across)) * step(0.45, fract(road.y / 6.0));
    float paint = max(edge, centre) * uMarkings * step(0.9, road.z);
    return mix(c, vec3(0.8, 0.8, 0.75), paint);
}
