# The terrain's height function, as the engine computes it, to seat objects on the ground.
import math

M32 = 0xFFFFFFFF


def hash3(x, z, seed):
    h = (seed * 0x9E3779B1) & M32
    h ^= ((x & M32) * 0x85EBCA77) & M32
    h = ((h << 13) | (h >> 19)) & M32
    h ^= ((z & M32) * 0xC2B2AE3D) & M32
    h ^= h >> 15
    h = (h * 0x2C1B3C6D) & M32
    h ^= h >> 12
    h = (h * 0x297A2D39) & M32
    h ^= h >> 15
    return h


def lattice(x, z, seed):
    return (hash3(x, z, seed) >> 8) * (2.0 / 16777215.0) - 1.0


def smooth(t):
    return t * t * (3 - 2 * t)


def value_noise(x, z, seed):
    fx, fz = math.floor(x), math.floor(z)
    ix, iz = int(fx), int(fz)
    u, v = smooth(x - fx), smooth(z - fz)
    a, b = lattice(ix, iz, seed), lattice(ix + 1, iz, seed)
    c, d = lattice(ix, iz + 1, seed), lattice(ix + 1, iz + 1, seed)
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v


def fbm(x, z, seed):
    s, amp, norm = 0.0, 0.5, 0.0
    for k in range(4):
        s += amp * value_noise(x, z, (seed + k * 101) & M32)
        norm += amp
        x *= 2.03
        z *= 2.03
        amp *= 0.5
    return s / norm


def smoothstep(e0, e1, x):
    if e1 <= e0:
        return 0.0 if x < e0 else 1.0
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return smooth(t)


class Ground:
    def __init__(self, seed, size, hill_scale, roughness, road, road_width, shoulder, bump):
        self.seed, self.size, self.hs, self.rough = seed, size, hill_scale, roughness
        self.road, self.rw, self.sh, self.bump = road, road_width, shoulder, bump

    def natural(self, x, z):
        s = self.seed
        hs = max(self.hs, 0.1)
        hills = self.size[1] * (0.5 + 0.5 * fbm(x / hs, z / hs, s))
        return hills + self.rough * value_noise(x / 1.7, z / 1.7, s + 7)

    def nearest(self, x, z):
        best = (1e30, 0, 0, 0)
        travelled = 0
        r = self.road
        for i in range(len(r) - 1):
            ax, az, bx, bz = r[i][0], r[i][2], r[i + 1][0], r[i + 1][2]
            abx, abz = bx - ax, bz - az
            l2 = abx * abx + abz * abz
            l = math.sqrt(l2)
            t = min(max(((x - ax) * abx + (z - az) * abz) / l2, 0), 1) if l2 > 0 else 0
            qx, qz = ax + abx * t, az + abz * t
            d = math.hypot(x - qx, z - qz)
            if d < best[0]:
                lateral = ((x - qx) * -abz + (z - qz) * abx) / l if l > 0 else 0.0
                best = (d, travelled + t * l, r[i][1] + (r[i + 1][1] - r[i][1]) * t, lateral)
            travelled += l
        if len(r) == 1:
            best = (math.hypot(x - r[0][0], z - r[0][2]), 0, r[0][1], 0)
        return best

    def height(self, x, z):
        """The ground without the road's bumps: where generated objects are seated."""
        return self.surface(x, z, bumps=False)

    def surface(self, x, z, bumps=True):
        """The height the engine's heightfield holds at a sample point."""
        g = self.natural(x, z)
        if not self.road:
            return g
        d, along, h, lateral = self.nearest(x, z)
        if bumps:
            s = self.seed
            h += self.bump * (0.6 * value_noise(along / 2.5, lateral / 3.0, s + 13) +
                              0.4 * value_noise(along / 1.1, lateral / 1.5, s + 17))
        t = smoothstep(self.rw * 0.5, self.rw * 0.5 + self.sh, d)
        return h + (g - h) * t

    def road_distance(self, x, z):
        return self.nearest(x, z)[0]


def catmull(points, step):
    """A closed smooth curve through the points, sampled about every `step` metres."""
    out = []
    n = len(points)
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        seg = math.hypot(p2[0] - p1[0], p2[1] - p1[1])
        k = max(2, int(seg / step))
        for j in range(k):
            t = j / k
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[c]) + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2 +
                                    (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t3) for c in range(2)))
    out.append(out[0])
    return out


class Path:
    """Distance along a polyline of (x, z) points: positions and headings."""

    def __init__(self, pts):
        self.pts = pts
        self.cum = [0.0]
        for i in range(1, len(pts)):
            self.cum.append(self.cum[-1] + math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1]))
        self.length = self.cum[-1]

    def at(self, s):
        s = s % self.length
        for i in range(1, len(self.pts)):
            if self.cum[i] >= s:
                seg = self.cum[i] - self.cum[i - 1]
                t = (s - self.cum[i - 1]) / seg if seg > 0 else 0
                a, b = self.pts[i - 1], self.pts[i]
                x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
                heading = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))  # yaw: 0 faces +z
                return x, z, heading
        return self.pts[-1][0], self.pts[-1][1], 0.0

    def side(self, s, offset):
        x, z, h = self.at(s)
        r = math.radians(h)
        # right of travel is (cos h, -sin h) for yaw h about +y with +z forward
        return x + math.cos(r) * offset, z - math.sin(r) * offset, h
