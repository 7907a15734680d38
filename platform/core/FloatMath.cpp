// The float math functions of FloatMath.h: double-precision kernels over IEEE operations only.
#include "platform/core/FloatMath.h"

#include <cmath>
#include <limits>

namespace bh::fmath {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in two parts: the first holds 33 bits, so a multiple of it by any quadrant count below
// 2^20 is exact, and the second carries what the first leaves out.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kLog2e = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 7.07106781186547524401e-01;
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Beyond this many quarter turns the two-part reduction loses bits; such angles never come up
// in play, and there the remainder of a whole turn (exact, but of a rounded turn) still gives
// the same bits everywhere.
constexpr double kLargestReduced = 1048576.0 * kHalfPi;

// x as r + n * pi/2 with |r| <= pi/4 (about), n taken modulo 4.
double reduce(double x, int& quadrant) {
    if (std::fabs(x) > kLargestReduced) x = std::fmod(x, 2.0 * kPi);
    double n = std::floor(x * kTwoOverPi + 0.5);
    quadrant = static_cast<int>(static_cast<long long>(n) & 3);
    return (x - n * kHalfPiHigh) - n * kHalfPiLow;
}

// Taylor series on |r| <= pi/4; the terms left out are below 1e-18.
double sinKernel(double r) {
    double z = r * r;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

double cosKernel(double r) {
    double z = r * r;
    double p = 1.0 / 6402373705728000.0;  // 1/18!
    p = p * z - 1.0 / 20922789888000.0;
    p = p * z + 1.0 / 87178291200.0;
    p = p * z - 1.0 / 479001600.0;
    p = p * z + 1.0 / 3628800.0;
    p = p * z - 1.0 / 40320.0;
    p = p * z + 1.0 / 720.0;
    p = p * z - 1.0 / 24.0;
    p = p * z + 0.5;
    return 1.0 - z * p;
}

double sinD(double x) {
    int q = 0;
    double r = reduce(x, q);
    switch (q) {
        case 0:
            return sinKernel(r);
        case 1:
            return cosKernel(r);
        case 2:
            return -sinKernel(r);
        default:
            return -cosKernel(r);
    }
}

double cosD(double x) {
    int q = 0;
    double r = reduce(x, q);
    switch (q) {
        case 0:
            return cosKernel(r);
        case 1:
            return -sinKernel(r);
        case 2:
            return -cosKernel(r);
        default:
            return sinKernel(r);
    }
}

// atan of z >= 0 (infinity included).
double atanNonNegative(double z) {
    if (std::isinf(z)) return kHalfPi;
    bool inverted = z > 1.0;
    if (inverted) z = 1.0 / z;
    // Two halvings of the angle, tan(a/2) = t / (1 + sqrt(1 + t^2)), bring z under tan(pi/16),
    // where the series below has converged to double precision.
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    double s = z * z;
    double p = 0.0;
    for (int k = 23; k >= 3; k -= 2) p = (k / 2 % 2 ? -1.0 : 1.0) / k + s * p;
    double a = 4.0 * (z + z * s * p);
    return inverted ? kHalfPi - a : a;
}

// e^t for any double t; out of float's range is zero or infinity anyway.
double expD(double t) {
    if (t > 709.0) return std::numeric_limits<double>::infinity();
    if (t < -745.0) return 0.0;
    double n = std::floor(t * kLog2e + 0.5);
    double r = (t - n * kLn2High) - n * kLn2Low;  // |r| <= ln2/2
    // 1 + r (1 + r/2 (1 + r/3 (...))): the terms past r^13/13! are below 1e-17.
    double p = 1.0;
    for (double k = 13.0; k >= 1.0; k -= 1.0) p = 1.0 + r * p / k;
    return std::ldexp(p, static_cast<int>(n));
}

// log of a positive finite x.
double logPositive(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // m in [1/2, 1)
    if (m < kSqrtHalf) {
        m *= 2.0;
        e -= 1;
    }
    double s = (m - 1.0) / (m + 1.0);  // |s| <= 0.172
    double z = s * s;
    double p = 0.0;
    for (int k = 21; k >= 3; k -= 2) p = 1.0 / k + z * p;
    return e * kLn2 + 2.0 * (s + s * z * p);
}

bool isOddInteger(float y) {
    // Floats of 2^24 and above are all even.
    return std::fabs(y) < 16777216.0f && std::floor(y) == y && static_cast<long>(y) % 2 != 0;
}

}  // namespace

float sin(float x) {
    if (!std::isfinite(x)) return kNan;
    return static_cast<float>(sinD(x));
}

float cos(float x) {
    if (!std::isfinite(x)) return kNan;
    return static_cast<float>(cosD(x));
}

float tan(float x) {
    if (!std::isfinite(x)) return kNan;
    int q = 0;
    double r = reduce(x, q);
    double s = sinKernel(r), c = cosKernel(r);
    return static_cast<float>(q % 2 ? -c / s : s / c);
}

float asin(float x) {
    if (!(std::fabs(x) <= 1.0f)) return kNan;
    double d = x;
    double a = std::fabs(x) == 1.0f ? kHalfPi : atanNonNegative(std::fabs(d) / std::sqrt(1.0 - d * d));
    return static_cast<float>(x < 0 ? -a : a);  // asin(-0) is -0: the series keeps the sign
}

float acos(float x) {
    if (!(std::fabs(x) <= 1.0f)) return kNan;
    if (x == 0.0f) return static_cast<float>(kHalfPi);
    double d = x;
    double a = atanNonNegative(std::sqrt(1.0 - d * d) / std::fabs(d));
    return static_cast<float>(x < 0 ? kPi - a : a);
}

float atan(float x) {
    if (std::isnan(x)) return x;
    double a = atanNonNegative(std::fabs(static_cast<double>(x)));
    return static_cast<float>(std::signbit(x) ? -a : a);
}

float atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return kNan;
    double a;
    if (y == 0.0f) {
        a = std::signbit(x) ? kPi : 0.0;
    } else if (x == 0.0f) {
        a = kHalfPi;
    } else if (std::isinf(x) && std::isinf(y)) {
        a = std::signbit(x) ? 3.0 * kPi / 4.0 : kPi / 4.0;
    } else {
        a = atanNonNegative(std::fabs(static_cast<double>(y)) / std::fabs(static_cast<double>(x)));
        if (std::signbit(x)) a = kPi - a;
    }
    return static_cast<float>(std::signbit(y) ? -a : a);
}

float exp(float x) {
    if (std::isnan(x)) return x;
    return static_cast<float>(expD(x));
}

float log(float x) {
    if (std::isnan(x) || x < 0.0f) return kNan;
    if (x == 0.0f) return -kInf;
    if (std::isinf(x)) return x;
    return static_cast<float>(logPositive(x));
}

float pow(float x, float y) {
    // The special cases as the C library defines them.
    if (y == 0.0f || x == 1.0f) return 1.0f;
    if (std::isnan(x) || std::isnan(y)) return kNan;
    float ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax == 1.0f) return 1.0f;
        return (ax > 1.0f) == (y > 0.0f) ? kInf : 0.0f;
    }
    bool odd = isOddInteger(y);
    bool negative = std::signbit(x) && odd;
    if (x == 0.0f || std::isinf(x)) {
        bool huge = (x == 0.0f) == (y < 0.0f);
        float r = huge ? kInf : 0.0f;
        return negative ? -r : r;
    }
    if (x < 0.0f && std::floor(y) != y) return kNan;
    double r = expD(static_cast<double>(y) * logPositive(ax));
    return static_cast<float>(negative ? -r : r);
}

float fmod(float x, float y) {
    // The remainder is exact by its definition (every C library returns the same bits), and a
    // float's fits in a double.
    return static_cast<float>(std::fmod(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace bh::fmath
