#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <version>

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
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, res.ptr);
#else
    std::string s = shortestFloatText(f);
#endif
    if (s == "-0") s = "0";
    return s;
}

namespace {

// Significant digits (no leading or trailing zeros) and the decimal exponent of the first one:
// value = 0.D1D2... x 10^(exp + 1), i.e. D1.D2... x 10^exp.
struct Decimal {
    std::string digits;
    int exp = 0;
};

// `f` rounded to `precision` significant digits (correctly rounded by the C library).
Decimal roundedDigits(float f, int precision) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(std::fabs(f)));
    Decimal d;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    d.exp = std::atoi(p + 1);
    return d;
}

// The decimal one unit of the last digit above (`up`) or below `d`, same digit count where it can.
Decimal neighbour(Decimal d, bool up) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (up) {
        while (i >= 0 && s[i] == '9') s[i--] = '0';
        if (i < 0) {
            s.insert(s.begin(), '1');
            s.pop_back();
            ++d.exp;
        } else {
            ++s[i];
        }
    } else {
        while (i >= 0 && s[i] == '0') s[i--] = '9';
        if (i < 0) return Decimal{};  // was zero
        --s[i];
        if (s[0] == '0') {
            // 1000 -> 0999: one digit fewer, an order of magnitude lower; keep the count with a 9.
            s.erase(s.begin());
            s.push_back('9');
            --d.exp;
        }
    }
    return d;
}

std::string scientific(const Decimal& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) {
        s += '.';
        s += d.digits.substr(1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
    return s + e;
}

std::string fixed(const Decimal& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exp >= n - 1) return d.digits + std::string(static_cast<size_t>(d.exp - n + 1), '0');
    if (d.exp >= 0) return d.digits.substr(0, static_cast<size_t>(d.exp + 1)) + "." + d.digits.substr(static_cast<size_t>(d.exp + 1));
    std::string out = "0.";
    out.append(static_cast<size_t>(-d.exp - 1), '0');
    return out + d.digits;
}


}  // namespace

std::string shortestFloatText(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    const std::string sign = std::signbit(f) ? "-" : "";
    if (f == 0) return sign + "0";
    const float mag = std::fabs(f);
    // The fewest digits that read back as the same float. The correctly rounded text is the
    // nearest of its length (ties to even, as the library breaks them); when it does not read back,
    // a neighbour still can at a power of two, where the gap below is half the gap above.
    Decimal best;
    for (int precision = 1; precision <= 9 && best.digits.empty(); ++precision) {
        const Decimal r = roundedDigits(mag, precision);
        for (const Decimal& c : {r, neighbour(r, false), neighbour(r, true)})
            if (!c.digits.empty() && std::strtof(scientific(c).c_str(), nullptr) == mag) {
                best = c;
                break;
            }
    }
    while (best.digits.size() > 1 && best.digits.back() == '0') best.digits.pop_back();
    // Plain or scientific, whichever is shorter; plain when both are as long. A plain text padded
    // with zeros is as long as any other of its length, so the nearest one is shown: the float's
    // exact integer value (a float whose shortest text is an integer is that integer).
    const std::string plain = fixed(best), sci = scientific(best);
    if (sci.size() < plain.size()) return sign + sci;
    if (best.exp < static_cast<int>(best.digits.size()) - 1) return sign + plain;
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(mag));
    return sign + exact;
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
