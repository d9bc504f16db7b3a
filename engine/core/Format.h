// Number texts as the game shows them.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// "{0:00}": at least two digits, zero-filled, minus sign in front (5 -> "05", -5 -> "-05", 125 -> "125").
std::string zeroPad2(int v);
// The shortest text that reads back as the same single-precision value (30, 0.99, 1.5, -0.25).
std::string formatReal(double v);
// The same text as std::to_chars(float) gives in its shortest form, made with the C library only:
// what formatReal uses where the C++ library has no floating-point to_chars (the web toolchain).
std::string shortestFloatText(float f);
// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int roundHalfEven(double v);
// A label and an integer ("$", 25 -> "$25"; "x", 3 -> "x3"). Prefer it to "literal" +
// std::to_string(n), which GCC 12's optimiser misreads as an overflow (-Wstringop-overflow).
std::string prefixed(std::string_view label, long long v);

}  // namespace eng
