// The sky's colour seen along a direction, linear: the sky pass draws it and the lit passes fog
// towards it, so that far ground and far meshes fade into the very sky behind them. Shared by
// both as a prelude (it carries no version line of its own).
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform int uSun;
vec3 skyColour(vec3 dir) {
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(y, 0.0, 1.0), 0.6))
                      : mix(uHorizon, uGround, clamp(-y * 6.0, 0.0, 1.0));
    // Haze: the fog colour gathers near the horizon, where the fogged ground meets the sky.
    c = mix(c, uFogColor, exp(-abs(y) * 14.0) * 0.85);
    if (uSun != 0) c += uSunColor * pow(max(dot(dir, uToLight), 0.0), 40.0) * 0.25;
    return c;
}
// Linear light to screen values: a gamma of 2, the inverse of the squares colours are turned
// linear with (LitProgram.h). Close to the standard curve, and a square root is one
// instruction where a power is a dozen, for every vertex of a software rasteriser.
vec3 encode(vec3 c) { return sqrt(max(c, vec3(0.0))); }
