#version 330 core
// The shape pass: rectangles, rounded, circles, outlines and soft shadows, one formula with no
// branches (a software rasteriser runs every branch of a shader for every pixel).
// vParams: corner radius, inset, outline width (0: filled), edge softness; all in pixels.
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vParams;
out vec4 outColor;
float sdRBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec2 hb = max(vHalf - vParams.y, vec2(0.5));
    float d = sdRBox(vLocal, hb, min(vParams.x, min(hb.x, hb.y)));
    float w = vParams.z;
    d = mix(d, abs(d + w * 0.5) - w * 0.5, step(0.001, w));
    float alpha = 1.0 - smoothstep(-vParams.w, vParams.w, d);
    float t = clamp(vLocal.y / vHalf.y * 0.5 + 0.5, 0.0, 1.0);
    vec4 color = mix(vColor, vColor2, t);
    outColor = vec4(color.rgb, color.a * alpha);
}
