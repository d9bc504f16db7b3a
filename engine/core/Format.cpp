#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace eng {

std::string zeroPad2(int v) {
    const long long mag = std::llabs(static_cast<long long>(v));
    std::string digits = std::to_string(mag);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

std::string formatReal(double v) {
    // The game's reals are single precision at heart: print the shortest text that reads back as
    // the same float, so 0.99 shows as "0.99" and not as its double expansion.
    const float f = static_cast<float>(v);
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, res.ptr);
    if (s == "-0") s = "0";
    return s;
}

int roundHalfEven(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(r);
}

std::string prefixed(std::string_view label, long long v) {
    std::string out(label);
    out += std::to_string(v);
    return out;
}

}  // namespace eng
