// Number texts as the game shows them.
#pragma once

#include <cstddef>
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

// Longest part of an outside token that messages quote; the rest is cut and marked "...".
inline constexpr std::size_t kQuotedMax = 64;
// An outside token for a one-line message: in double quotes, cut after `max` bytes, with quotes,
// backslashes, control bytes and bytes that are not UTF-8 written as \", \\, \n, \xNN.
std::string quoteToken(std::string_view token, std::size_t max = kQuotedMax);
// A whole message kept to one line: control bytes and bytes that are not UTF-8 escaped as in
// quoteToken(), cut after `max` bytes.
std::string oneLine(std::string_view text, std::size_t max = 512);
// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool validUtf8(std::string_view s);

}  // namespace eng
