// A textured model's surface, as the lit fragment stages' prelude (with TEXTURED
// defined): its vertex colour times its
// base colour texture (sRGB in the file, linear as the sampler returns it).
uniform sampler2D uBase;
vec3 surface(vec2 uv, vec3 albedo, vec3 road) { return albedo * texture(uBase, uv).rgb; }
