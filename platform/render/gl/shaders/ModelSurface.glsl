// A textured model's surface, as a prelude of the lit programs: its vertex colour times its
// base colour texture (sRGB in the file, linear as the sampler returns it).
#define TEXTURED
uniform sampler2D uBase;
vec3 surface(vec2 uv, vec3 albedo) { return albedo * texture(uBase, uv).rgb; }
