// The simulation's own float functions against the C library's double ones rounded to float:
// within an ulp over the ranges play reaches and far beyond, and the C library's answers at the
// special values (zeros, infinities, NaN, the ends of each domain).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "platform/core/FloatMath.h"

namespace fm = bh::fmath;

namespace {

// Floats in order as integers, so that neighbours differ by one.
int64_t ordered(float f) {
    // memcpy reads the bits without breaking the aliasing rules, as a pointer cast would.
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    // Floats store sign and magnitude, so the bits of negative ones, read as an integer, run
    // backwards. Stripping the sign bit and negating the rest puts them in order: 1.0f gives
    // 1065353216 and -1.0f gives -1065353216.
    return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : i;
}

// The difference in rank counts the steps between representable floats: 1.0f and the next float
// above it are 1 apart. The ranks are 64-bit because infinity and its negative lie 4278190080
// apart, more than 32 signed bits hold.
int64_t ulpsApart(float a, float b) {
    // NaNs must be settled before ranking, since the lowest NaN pattern sits just one step past
    // infinity and would pass as a near miss. Two NaNs agree whatever their bits; a lone one is as
    // far off as can be, so it fails any bound.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
    return std::llabs(ordered(a) - ordered(b));
}

// One function over one range, lo and hi both included. The name becomes part of the test's name,
// so it must be unique in its suite and hold just letters, digits and underscores.
struct UnaryCase {
    std::string name;
    std::function<float(float)> ours;
    std::function<double(double)> reference;
    float lo, hi;
};

class UnaryAccuracy : public ::testing::TestWithParam<UnaryCase> {};

TEST_P(UnaryAccuracy, WithinAnUlpOfTheCorrectlyRoundedValue) {
    const UnaryCase& c = GetParam();
    constexpr int kSteps = 20000;
    int64_t worst = 0;
    float worstAt = c.lo;
    for (int i = 0; i <= kSteps; ++i) {
        // Widening hi makes the whole interpolation run in double, with one rounding to float at
        // the end. For -7 to 7, step 10000 gives -7 + 14 * 10000 / 20000 = 0.
        float x = static_cast<float>(c.lo + (static_cast<double>(c.hi) - c.lo) * i / kSteps);
        // The reference gets x after its rounding to float, so both sides answer for the same
        // input. Its double result is then rounded once, which makes it the yardstick.
        float want = static_cast<float>(c.reference(x));
        int64_t apart = ulpsApart(c.ours(x), want);
        // Strictly greater keeps the first x that shows the worst error; if every sample matches,
        // worstAt stays at lo.
        if (apart > worst) {
            worst = apart;
            worstAt = x;
        }
    }
    // Checking once after the loop gives one failure at the worst point instead of up to 20001.
    // Hexfloat prints the exact input, so it can be replayed.
    EXPECT_LE(worst, 1) << c.name << " at " << std::hexfloat << worstAt << ": " << c.ours(worstAt)
                        << " against " << static_cast<float>(c.reference(worstAt));
}

// std::sin is overloaded and cannot be handed to a std::function by name alone; this wrapper and
// those below pick the double version.
double refSin(double x) {
    return std::sin(x);
}
double refCos(double x) {
    return std::cos(x);
}
double refTan(double x) {
    return std::tan(x);
}
double refAsin(double x) {
    return std::asin(x);
}
double refAcos(double x) {
    return std::acos(x);
}
double refAtan(double x) {
    return std::atan(x);
}
double refExp(double x) {
    return std::exp(x);
}
double refLog(double x) {
    return std::log(x);
}

// The ends are chosen with care. Tangent's near range stops at 1.5, short of its pole at about
// 1.5708. The exponential stops at 88.7, just under the 88.72 where a float overflows, and goes
// down to -103, where results are subnormal. The smallest logarithm range feeds in subnormal
// inputs.
INSTANTIATE_TEST_SUITE_P(Ranges, UnaryAccuracy,
                         ::testing::Values(UnaryCase{"sin_tiny", fm::sin, refSin, -1e-5f, 1e-5f},
                                           UnaryCase{"sin_turn", fm::sin, refSin, -7.0f, 7.0f},
                                           UnaryCase{"sin_far", fm::sin, refSin, -1e5f, 1e5f},
                                           UnaryCase{"sin_very_far", fm::sin, refSin, 1e6f, 1.5e6f},
                                           UnaryCase{"cos_tiny", fm::cos, refCos, -1e-5f, 1e-5f},
                                           UnaryCase{"cos_turn", fm::cos, refCos, -7.0f, 7.0f},
                                           UnaryCase{"cos_far", fm::cos, refCos, -1e5f, 1e5f},
                                           UnaryCase{"tan_turn", fm::tan, refTan, -1.5f, 1.5f},
                                           UnaryCase{"tan_far", fm::tan, refTan, -1e4f, 1e4f},
                                           UnaryCase{"asin_domain", fm::asin, refAsin, -1.0f, 1.0f},
                                           UnaryCase{"asin_near_one", fm::asin, refAsin, 0.999f, 1.0f},
                                           UnaryCase{"acos_domain", fm::acos, refAcos, -1.0f, 1.0f},
                                           UnaryCase{"acos_near_minus_one", fm::acos, refAcos, -1.0f,
                                                     -0.999f},
                                           UnaryCase{"atan_small", fm::atan, refAtan, -2.0f, 2.0f},
                                           UnaryCase{"atan_large", fm::atan, refAtan, -1e6f, 1e6f},
                                           UnaryCase{"exp_damping", fm::exp, refExp, -10.0f, 0.0f},
                                           UnaryCase{"exp_whole_range", fm::exp, refExp, -103.0f, 88.7f},
                                           UnaryCase{"exp_tiny", fm::exp, refExp, -1e-6f, 1e-6f},
                                           UnaryCase{"log_near_one", fm::log, refLog, 0.99f, 1.01f},
                                           UnaryCase{"log_wide", fm::log, refLog, 1e-30f, 1e30f},
                                           UnaryCase{"log_small", fm::log, refLog, 1e-44f, 1e-38f}),
                         [](const auto& tested) { return tested.param.name; });

// The x range feeds the first argument and the y range the second. For atan2 the first argument is
// the ordinate, so its xLo and xHi bound what the maths calls y.
struct BinaryCase {
    std::string name;
    std::function<float(float, float)> ours;
    std::function<double(double, double)> reference;
    float xLo, xHi, yLo, yHi;
};

class BinaryAccuracy : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryAccuracy, WithinAnUlpOfTheCorrectlyRoundedValue) {
    const BinaryCase& c = GetParam();
    // The steps apply to each axis, so a case costs 301 * 301 = 90601 points.
    constexpr int kSteps = 300;
    int64_t worst = 0;
    float worstX = c.xLo, worstY = c.yLo;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; j <= kSteps; ++j) {
            float x = static_cast<float>(c.xLo + (static_cast<double>(c.xHi) - c.xLo) * i / kSteps);
            float y = static_cast<float>(c.yLo + (static_cast<double>(c.yHi) - c.yLo) * j / kSteps);
            // A point where both sides give NaN counts as 0 apart, so a grid may cross areas where
            // the function is undefined, such as a negative base with a fractional exponent.
            int64_t apart = ulpsApart(c.ours(x, y), static_cast<float>(c.reference(x, y)));
            if (apart > worst) {
                worst = apart;
                worstX = x;
                worstY = y;
            }
        }
    EXPECT_LE(worst, 1) << c.name << " at " << std::hexfloat << worstX << ", " << worstY;
}

// Arguments keep the C library's order, ordinate first, to match the function under test.
double refAtan2(double y, double x) {
    return std::atan2(y, x);
}
double refPow(double x, double y) {
    return std::pow(x, y);
}
double refFmod(double x, double y) {
    return std::fmod(x, y);
}

// Exponents from -6 to 6 in 300 steps move by 0.04, so every 25th is a whole number and negative
// bases get real answers there. The large powers peak at 1e4 to the 9th, 1e36, which still fits a
// float. The fmod divisor starts at 0.1 to stay clear of zero.
INSTANTIATE_TEST_SUITE_P(
    Ranges, BinaryAccuracy,
    ::testing::Values(BinaryCase{"atan2_around", fm::atan2, refAtan2, -3.0f, 3.0f, -3.0f, 3.0f},
                      BinaryCase{"atan2_steep", fm::atan2, refAtan2, -1e4f, 1e4f, -1e-3f, 1e-3f},
                      BinaryCase{"pow_fractions", fm::pow, refPow, 0.0f, 4.0f, -3.5f, 3.5f},
                      BinaryCase{"pow_large", fm::pow, refPow, 1.0f, 1e4f, -9.0f, 9.0f},
                      BinaryCase{"pow_negative_integers", fm::pow, refPow, -5.0f, 5.0f, -6.0f, 6.0f},
                      BinaryCase{"fmod_angles", fm::fmod, refFmod, -100.0f, 100.0f, 0.1f, 7.0f}),
    [](const auto& tested) { return tested.param.name; });

// The C library's answers where a function's definition, not its rounding, decides.
TEST(FloatMathSpecialValues, AnswerAsTheCLibraryDoes) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Each got is computed while the table is built, before the loop runs. The exp rows sit just
    // past the float's limits: e^89 is about 4.5e38, above the largest float, and e^-104 is about
    // 6.8e-46, under half the smallest subnormal. fmod keeps the dividend's sign, so -7 by 2
    // leaves -1.
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"sin(-0)", fm::sin(-0.0f), -0.0f},
        {"sin(inf)", fm::sin(inf), nan},
        {"cos(nan)", fm::cos(nan), nan},
        {"tan(-0)", fm::tan(-0.0f), -0.0f},
        {"asin(-0)", fm::asin(-0.0f), -0.0f},
        {"asin(1.5)", fm::asin(1.5f), nan},
        {"acos(1)", fm::acos(1.0f), 0.0f},
        {"acos(-1)", fm::acos(-1.0f), static_cast<float>(M_PI)},
        {"atan(-inf)", fm::atan(-inf), static_cast<float>(-M_PI / 2)},
        {"atan2(0, -0)", fm::atan2(0.0f, -0.0f), static_cast<float>(M_PI)},
        {"atan2(-0, 1)", fm::atan2(-0.0f, 1.0f), -0.0f},
        {"atan2(-0, -1)", fm::atan2(-0.0f, -1.0f), static_cast<float>(-M_PI)},
        {"atan2(1, 0)", fm::atan2(1.0f, 0.0f), static_cast<float>(M_PI / 2)},
        {"atan2(inf, -inf)", fm::atan2(inf, -inf), static_cast<float>(3 * M_PI / 4)},
        {"atan2(-1, inf)", fm::atan2(-1.0f, inf), -0.0f},
        {"exp(-inf)", fm::exp(-inf), 0.0f},
        {"exp(89)", fm::exp(89.0f), inf},
        {"exp(-104)", fm::exp(-104.0f), 0.0f},
        {"log(0)", fm::log(0.0f), -inf},
        {"log(-1)", fm::log(-1.0f), nan},
        {"pow(nan, 0)", fm::pow(nan, 0.0f), 1.0f},
        {"pow(1, nan)", fm::pow(1.0f, nan), 1.0f},
        {"pow(-2, 3)", fm::pow(-2.0f, 3.0f), -8.0f},
        {"pow(-2, 0.5)", fm::pow(-2.0f, 0.5f), nan},
        {"pow(-0, -1)", fm::pow(-0.0f, -1.0f), -inf},
        {"pow(0, -2)", fm::pow(0.0f, -2.0f), inf},
        {"pow(-inf, 3)", fm::pow(-inf, 3.0f), -inf},
        {"pow(-1, inf)", fm::pow(-1.0f, inf), 1.0f},
        {"pow(0.5, inf)", fm::pow(0.5f, inf), 0.0f},
        {"pow(2, 128)", fm::pow(2.0f, 128.0f), inf},
        {"fmod(5.5, 0)", fm::fmod(5.5f, 0.0f), nan},
        {"fmod(-7, 2)", fm::fmod(-7.0f, 2.0f), -1.0f},
    };
    for (const Case& c : cases) {
        // NaN equals nothing, itself included, so rows that want one test for the kind of value
        // and accept any NaN bits.
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " gave " << c.got;
        else
            EXPECT_EQ(ordered(c.got), ordered(c.want))
                << c.what << " gave " << c.got;  // the sign of zero counts
    }
}

}  // namespace
