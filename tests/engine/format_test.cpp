// Number texts and the random generator.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Random.h"

// Pins the engine's number texts and its seeded random generator to exact results. Integer, real,
// rounding and label helpers run through tables of inputs and expected outputs, while float text
// is compared with what the standard library writes. The generator is checked by drawing from
// several instances in lockstep, so each must make the same calls in the same order.
TEST(Format, ZeroPaddedIntegersAndShortestReals) {
    struct {
        int v;
        const char* text;
    } pads[] = {{0, "00"}, {5, "05"}, {-5, "-05"}, {59, "59"}, {125, "125"}, {-125, "-125"}, {-2147483647 - 1, "-2147483648"}};
    // The width of two counts digits, not the sign, so -5 gives "-05".
    for (const auto& c : pads) EXPECT_EQ(eng::zeroPad2(c.v), c.text);
    struct {
        double v;
        const char* text;
    } reals[] = {{30, "30"}, {0.99, "0.99"}, {1.5, "1.5"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"}, {1e-7, "1e-07"}};
    // As a double, 0.1 + 0.2 is 0.30000000000000004, yet "0.3" is expected, so this is not the
    // shortest round-trip text of a double. Negative zero loses its sign here.
    for (const auto& c : reals) EXPECT_EQ(eng::formatReal(c.v), c.text) << c.v;
    struct {
        double v;
        int r;
    } rounds[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {-0.5, 0}, {1e20, 2147483647}};
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. A value above the int range is
    // held at the largest int.
    for (const auto& c : rounds) EXPECT_EQ(eng::roundHalfEven(c.v), c.r) << c.v;
    struct {
        const char* label;
        long long v;
        const char* text;
    } labels[] = {{"$", 25, "$25"}, {"- $", 15, "- $15"}, {"$", -40, "$-40"}, {"", 0, "0"}, {"x", 9223372036854775807LL, "x9223372036854775807"}};
    for (const auto& c : labels) EXPECT_EQ(eng::prefixed(c.label, c.v), c.text);
}

namespace {
std::string libraryText(float f) {
    char buf[64];
    // to_chars writes no terminating zero, so the end of the text comes from res.ptr.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}
}  // namespace

// The web toolchain's library has no floating-point to_chars: its stand-in must give the same text
// as the library's shortest form for every float, in both plain and scientific forms.
TEST(Format, ShortestFloatTextMatchesTheLibrary) {
    const float table[] = {0.0f, -0.0f, 1.0f, -1.0f, 30.0f, 0.99f, 1.5f, 0.3f, 1e-7f, 1e7f, 123456789.0f, 1e10f,
                           1.17549435e-38f, 1.4e-45f, FLT_MAX, -FLT_MAX, 16777216.0f, 16777218.0f, 0.1f,
                           100.0f, 1e9f, 1234567.0f, 12345678.0f, 0.0001f, 0.00001f, 9.999999e-5f, 3.4028234e38f,
                           2.5f, 1e21f, 1e-44f, 65536.0f, 0.125f, 7.038531e-26f, 1.0e-4f, 0.001f};
    for (float f : table) EXPECT_EQ(eng::shortestFloatText(f), libraryText(f)) << libraryText(f);
    // Powers of two and their neighbours, where the gap below is half the gap above.
    for (int e = -149; e <= 127; ++e) {
        // Exponent -149 is the smallest subnormal, whose lower neighbour is zero.
        const float p = std::ldexp(1.0f, e);
        for (float f : {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY)}) {
            if (!std::isfinite(f)) continue;
            ASSERT_EQ(eng::shortestFloatText(f), libraryText(f)) << "2^" << e;
        }
    }
    // Any bit pattern: every exponent, subnormals included.
    std::mt19937 gen(7);
    for (int i = 0; i < 100000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
        if (!std::isfinite(f)) continue;
        // The message prints the bits, which identify the failing float exactly.
        ASSERT_EQ(eng::shortestFloatText(f), libraryText(f)) << std::bit_cast<std::uint32_t>(f);
    }
    // Doubles as the game computes them (prices, times, positions) reach the text as floats.
    std::uniform_real_distribution<double> game(-2000.0, 2000.0);
    for (int i = 0; i < 40000; ++i) {
        // Even turns round to hundredths, as 12.3456 becomes 12.35; odd turns keep the raw double.
        const double d = i % 2 ? game(gen) : std::round(game(gen) * 100) / 100;
        ASSERT_EQ(eng::shortestFloatText(static_cast<float>(d)), libraryText(static_cast<float>(d))) << d;
    }
    EXPECT_EQ(eng::shortestFloatText(NAN), "nan");
    EXPECT_EQ(eng::shortestFloatText(-INFINITY), "-inf");
}

TEST(Random, SeededRangesAreRepeatableAndInBounds) {
    eng::Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.range(-2, 3);
        EXPECT_EQ(x, b.range(-2, 3));
        // With five possible values single draws often coincide, so one difference anywhere is
        // enough.
        differs |= x != c.range(-2, 3);
        EXPECT_GE(x, -2);
        EXPECT_LT(x, 3);
        seen.insert(x);
        const double v = a.value();
        // The other two generators draw here as well; otherwise b would fall out of step and the
        // next range comparison would fail.
        b.value();
        c.value();
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    EXPECT_TRUE(differs);
    // The upper bound is exclusive: -2 to 2 makes five values.
    EXPECT_EQ(seen.size(), 5u);
    // An empty range returns its lower bound.
    EXPECT_EQ(a.range(4, 4), 4);
}
