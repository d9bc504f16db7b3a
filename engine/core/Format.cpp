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

namespace eng {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// Appends `s` escaped, stopping before `max` bytes of input; returns whether all of it fitted.
bool appendEscaped(std::string& out, std::string_view s, std::size_t max, bool escapeQuotes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = utf8Length(s, i);
        if (i + (n ? n : 1) > max) return false;
        const auto c = static_cast<unsigned char>(s[i]);
        if (n == 0 || c < 0x20 || c == 0x7f) {
            if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
            ++i;
            continue;
        }
        if (escapeQuotes && (c == '"' || c == '\\')) out += '\\';
        out.append(s.substr(i, n));
        i += n;
    }
    return true;
}

}  // namespace

std::string quoteToken(std::string_view token, std::size_t max) {
    std::string out = "\"";
    const bool whole = appendEscaped(out, token, max, true);
    out += '"';
    if (!whole) out += "...";
    return out;
}

std::string oneLine(std::string_view text, std::size_t max) {
    std::string out;
    if (!appendEscaped(out, text, max, false)) out += "...";
    return out;
}

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

}  // namespace eng
