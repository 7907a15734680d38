#version 330 core
// Icons are drawn in a -1..1 box with y up; each returns (distance, shade).
in vec2 vLocal;
flat in vec2 vHalf;
in vec4 vColor;
flat in vec4 vColor2;
flat in vec4 vParams;
out vec4 outColor;

float sdSeg(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRBox(vec2 p, vec2 b, float r) { return sdBox(p, b - r) - r; }
float sdTri(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sdArc(vec2 p, float aperture, float ra, float rb) {
    vec2 sc = vec2(sin(aperture), cos(aperture));
    p.x = abs(p.x);
    return ((sc.y * p.x > sc.x * p.y) ? length(p - sc * ra) : abs(length(p) - ra)) - rb;
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
vec2 rot(vec2 p, float degrees) {
    float a = radians(degrees);
    float c = cos(a), s = sin(a);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}
float arrowRight(vec2 p) {
    float head = sdTri(p, vec2(0.78, 0.0), vec2(0.02, 0.68), vec2(0.02, -0.68));
    float shaft = sdBox(p - vec2(-0.34, 0.0), vec2(0.42, 0.2));
    return min(head, shaft) - 0.04;
}
float speaker(vec2 p) {
    float box = sdBox(p - vec2(-0.55, 0.0), vec2(0.17, 0.22));
    float cone = sdTri(p, vec2(-0.5, 0.0), vec2(0.02, 0.58), vec2(0.02, -0.58));
    return min(box, cone) - 0.03;
}

vec2 icon(int id, vec2 p) {
    float d = 1.0, shade = 1.0;
    if (id == 1) {  // tick
        d = min(sdSeg(p, vec2(-0.6, 0.02), vec2(-0.18, -0.4)), sdSeg(p, vec2(-0.18, -0.4), vec2(0.66, 0.46))) - 0.15;
    } else if (id == 2) {  // cross
        d = min(sdSeg(p, vec2(-0.55, -0.55), vec2(0.55, 0.55)), sdSeg(p, vec2(-0.55, 0.55), vec2(0.55, -0.55))) - 0.14;
    } else if (id == 3) { d = arrowRight(vec2(-p.x, p.y)); }             // arrow-left
    else if (id == 4) { d = arrowRight(p); }                              // arrow-right
    else if (id == 5) { d = arrowRight(vec2(p.y, -p.x)); }                // arrow-up
    else if (id == 6) { d = arrowRight(vec2(-p.y, p.x)); }                // arrow-down
    else if (id == 7 || id == 8) {                                        // chevrons
        vec2 q = id == 7 ? vec2(-p.x, p.y) : p;
        d = min(sdSeg(q, vec2(-0.22, 0.6), vec2(0.33, 0.0)), sdSeg(q, vec2(0.33, 0.0), vec2(-0.22, -0.6))) - 0.15;
    } else if (id == 9) {  // pause
        d = min(sdRBox(p - vec2(-0.3, 0.0), vec2(0.17, 0.62), 0.07), sdRBox(p - vec2(0.3, 0.0), vec2(0.17, 0.62), 0.07));
    } else if (id == 10) {  // play
        d = sdTri(p, vec2(0.68, 0.0), vec2(-0.42, 0.66), vec2(-0.42, -0.66)) - 0.06;
    } else if (id == 11) {  // restart: an open ring with a head
        d = sdArc(rot(p, -135.0), radians(148.0), 0.55, 0.12);
        float a = radians(78.0);
        vec2 c = 0.55 * vec2(cos(a), sin(a)), n = vec2(cos(a), sin(a)), t = vec2(sin(a), -cos(a));
        d = min(d, sdTri(p, c + t * 0.34, c + n * 0.3, c - n * 0.3) - 0.02);
    } else if (id == 12) {  // home
        float roof = sdTri(p, vec2(0.0, 0.8), vec2(-0.85, 0.02), vec2(0.85, 0.02)) - 0.03;
        float body = sdBox(p - vec2(0.0, -0.36), vec2(0.56, 0.42));
        d = max(min(roof, body), -sdBox(p - vec2(0.0, -0.5), vec2(0.15, 0.3)));
    } else if (id == 13) {  // pedal (accelerator)
        d = sdRBox(p, vec2(0.4, 0.8), 0.16);
        for (int i = -1; i <= 1; ++i) d = max(d, -sdRBox(p - vec2(0.0, float(i) * 0.38), vec2(0.24, 0.06), 0.05));
    } else if (id == 14) {  // brake pedal
        d = sdRBox(p, vec2(0.7, 0.52), 0.16);
        for (int i = -1; i <= 1; ++i) d = max(d, -sdRBox(p - vec2(0.0, float(i) * 0.26), vec2(0.5, 0.055), 0.05));
    } else if (id == 15) {  // steering wheel
        d = abs(length(p) - 0.8) - 0.13;
        d = min(d, length(p) - 0.22);
        float spokes = min(min(sdSeg(p, vec2(0.0), vec2(-0.78, 0.08)), sdSeg(p, vec2(0.0), vec2(0.78, 0.08))),
                           sdSeg(p, vec2(0.0), vec2(0.0, -0.78))) - 0.1;
        d = min(d, spokes);
    } else if (id == 16) {  // coin
        d = length(p) - 0.92;
        float r = length(p);
        if (abs(r - 0.7) < 0.06) shade = 0.72;
        if (sdStar5(p, 0.4, 0.45) < 0.0) shade = 0.8;
        shade += 0.18 * clamp(dot(normalize(p + 1e-4), vec2(-0.6, 0.8)), 0.0, 1.0) * step(0.78, r);
    } else if (id == 17) {  // lock
        float body = sdRBox(p - vec2(0.0, -0.32), vec2(0.62, 0.46), 0.1);
        float shackle = max(abs(length(p - vec2(0.0, 0.22)) - 0.34) - 0.1, -(p.y - 0.22));
        shackle = min(shackle, min(sdSeg(p, vec2(-0.34, 0.22), vec2(-0.34, -0.1)),
                                   sdSeg(p, vec2(0.34, 0.22), vec2(0.34, -0.1))) - 0.1);
        d = max(min(body, shackle), -min(length(p - vec2(0.0, -0.24)) - 0.11, sdBox(p - vec2(0.0, -0.42), vec2(0.045, 0.16))));
    } else if (id == 18) {  // star
        d = sdStar5(p, 0.9, 0.48) - 0.03;
    } else if (id == 19 || id == 20) {  // sound on / off
        d = speaker(p);
        if (id == 19) {
            vec2 q = vec2(p.y, p.x - 0.02);
            d = min(d, sdArc(q, radians(48.0), 0.34, 0.075));
            d = min(d, sdArc(q, radians(48.0), 0.62, 0.075));
        } else {
            d = min(d, min(sdSeg(p, vec2(0.3, 0.26), vec2(0.8, -0.26)), sdSeg(p, vec2(0.3, -0.26), vec2(0.8, 0.26))) - 0.09);
        }
    } else if (id == 21) {  // gear
        float r = length(p), a = atan(p.y, p.x);
        d = r - (0.6 + 0.22 * smoothstep(-0.25, 0.25, cos(a * 8.0)));
        d = max(d * 0.8, -(r - 0.24));
    } else if (id == 22) {  // truck
        vec2 w1 = vec2(-0.45, -0.38), w2 = vec2(0.55, -0.38);
        float bed = sdRBox(p - vec2(-0.22, 0.12), vec2(0.58, 0.34), 0.05);
        float cab = sdRBox(p - vec2(0.6, -0.02), vec2(0.28, 0.24), 0.07);
        float win = sdRBox(p - vec2(0.66, 0.06), vec2(0.14, 0.09), 0.03);
        float body = max(min(bed, cab), -win);
        body = max(body, -(min(length(p - w1), length(p - w2)) - 0.26));
        d = min(body, min(length(p - w1), length(p - w2)) - 0.18);
    } else if (id == 23) {  // clock
        d = abs(length(p) - 0.78) - 0.1;
        d = min(d, min(sdSeg(p, vec2(0.0), vec2(0.0, 0.5)), sdSeg(p, vec2(0.0), vec2(0.36, -0.1))) - 0.08);
    } else if (id == 24) {  // menu
        d = min(min(sdRBox(p - vec2(0.0, 0.48), vec2(0.72, 0.1), 0.1), sdRBox(p, vec2(0.72, 0.1), 0.1)),
                sdRBox(p + vec2(0.0, 0.48), vec2(0.72, 0.1), 0.1));
    } else if (id == 25) {  // flag
        float pole = sdSeg(p, vec2(-0.62, -0.88), vec2(-0.62, 0.82)) - 0.07;
        vec2 q = p - vec2(0.06, 0.42);
        float cloth = sdBox(q, vec2(0.62, 0.38));
        d = min(pole, cloth);
        if (cloth < 0.0) {
            vec2 cell = floor((q + vec2(0.62, 0.38)) / vec2(0.31, 0.253));
            shade = mod(cell.x + cell.y, 2.0) < 0.5 ? 1.0 : 0.22;
        }
    } else if (id == 26) {  // plus
        d = min(sdBox(p, vec2(0.7, 0.13)), sdBox(p, vec2(0.13, 0.7))) - 0.02;
    } else if (id == 27) {  // minus
        d = sdBox(p, vec2(0.7, 0.13)) - 0.02;
    } else if (id == 28) {  // tilt: a phone leaning over a rocking arc
        vec2 q = rot(p - vec2(0.0, 0.1), -22.0);
        d = max(sdRBox(q, vec2(0.34, 0.62), 0.1), -sdRBox(q, vec2(0.22, 0.46), 0.03));
        d = min(d, sdArc(vec2(p.x, p.y + 0.15), radians(38.0), 0.9, 0.06) + step(-0.5, p.y) * 2.0);
    } else if (id == 29) {  // arrows: a pair for steering left and right
        d = min(sdTri(p, vec2(-0.9, 0.0), vec2(-0.12, 0.55), vec2(-0.12, -0.55)),
                sdTri(p, vec2(0.9, 0.0), vec2(0.12, 0.55), vec2(0.12, -0.55))) - 0.04;
    } else if (id == 30) {  // trophy
        float cup = max(sdRBox(p - vec2(0.0, 0.35), vec2(0.5, 0.45), 0.25), p.y - 0.8);
        float handles = abs(length(vec2(abs(p.x) - 0.5, p.y - 0.4)) - 0.2) - 0.07;
        float stem = sdBox(p - vec2(0.0, -0.3), vec2(0.09, 0.25));
        float base = sdRBox(p - vec2(0.0, -0.68), vec2(0.42, 0.12), 0.05);
        d = min(min(cup, max(handles, -(abs(p.x) - 0.5))), min(stem, base));
    } else {  // unknown: a plain rounded square
        d = sdRBox(p, vec2(0.8), 0.2);
    }
    return vec2(d, shade);
}

void main() {
    float s = min(vHalf.x, vHalf.y);
    vec2 ds = icon(int(vParams.w + 0.5), vec2(vLocal.x, -vLocal.y) / s);
    float alpha = clamp(0.5 - ds.x * s, 0.0, 1.0);
    if (alpha <= 0.0) discard;
    outColor = vec4(vColor.rgb * ds.y, vColor.a * alpha);
}
