// Number texts and the random generator.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Format.h"
#include "engine/core/Random.h"

TEST(Format, ZeroPaddedIntegersAndShortestReals) {
    struct {
        int v;
        const char* text;
    } pads[] = {{0, "00"}, {5, "05"}, {-5, "-05"}, {59, "59"}, {125, "125"}, {-125, "-125"}, {-2147483647 - 1, "-2147483648"}};
    for (const auto& c : pads) EXPECT_EQ(eng::zeroPad2(c.v), c.text);
    struct {
        double v;
        const char* text;
    } reals[] = {{30, "30"}, {0.99, "0.99"}, {1.5, "1.5"}, {-0.25, "-0.25"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"}, {1e-7, "1e-07"}};
    for (const auto& c : reals) EXPECT_EQ(eng::formatReal(c.v), c.text) << c.v;
    struct {
        double v;
        int r;
    } rounds[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {-0.5, 0}, {1e20, 2147483647}};
    for (const auto& c : rounds) EXPECT_EQ(eng::roundHalfEven(c.v), c.r) << c.v;
    struct {
        const char* label;
        long long v;
        const char* text;
    } labels[] = {{"$", 25, "$25"}, {"- $", 15, "- $15"}, {"$", -40, "$-40"}, {"", 0, "0"}, {"x", 9223372036854775807LL, "x9223372036854775807"}};
    for (const auto& c : labels) EXPECT_EQ(eng::prefixed(c.label, c.v), c.text);
}

TEST(Random, SeededRangesAreRepeatableAndInBounds) {
    eng::Random a(42), b(42), c(43);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.range(-2, 3);
        EXPECT_EQ(x, b.range(-2, 3));
        differs |= x != c.range(-2, 3);
        EXPECT_GE(x, -2);
        EXPECT_LT(x, 3);
        seen.insert(x);
        const double v = a.value();
        b.value();
        c.value();
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(a.range(4, 4), 4);
}
