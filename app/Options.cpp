/*
 * Turns the argument list into an Options value or a single error message. parseArgs goes through
 * the list once from left to right: its value helper fetches an option's text from after the
 * equals sign or from the next argument, and parseInt and parseReal check numbers before they are
 * accepted. The first error ends the parse and the half-filled Options is dropped. A repeated
 * option overwrites its earlier value, except that the preference options add to their lists. File
 * names are stored here without being opened.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/prefs/PrefStore.h"

namespace app {

// The ranges and defaults in this text are repeated by hand from parseArgs, Options and runMain,
// so a change to one of those needs a change here too.
const char* const kUsage =
    "usage: tavernola [--headless] [options]\n"
    "  --headless          no window, no sound device, fixed frame time\n"
    "  --screen NAME       first screen instead of the start-up screen\n"
    "  --content DIR       folder of scene files, templates and settings\n"
    "  --seed N            random seed (default 1)\n"
    "  --dt S              frame time in seconds (headless default 0.02; a window then steps by it)\n"
    "  --frames N          stop after N frames (headless default 3000)\n"
    "  --size WxH          screen size in pixels (default 1280x720)\n"
    "  --pixel-ratio R     headless: device pixels per CSS pixel, 1 to 4 (default 1)\n"
    "  --prefs FILE        the preference store file (headless default: a new empty store)\n"
    "  --pref KEY=INT      set an integer preference before the first screen\n"
    "  --pref-text KEY=TEXT  set a text preference before the first screen\n"
    "  --input FILE        scripted input\n"
    "  --log FILE          every debug log line as FRAME<TAB>TEXT\n"
    "  --dump FILE         the live scene as JSON at the end\n"
    "  --screenshot FILE   the last drawn frame as PNG (window builds)\n"
    "  --help, --version\n"
    "an option's value may also follow an equals sign: --seed=3\n"
    "keys in the window: P or Escape pauses and resumes a shift, R restarts it, M mutes,\n"
    "  F11 switches full screen, Escape goes back in the menus\n";

namespace {

bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    // The longest 64-bit value, -9223372036854775808, has 20 characters. Longer text is refused
    // even when it is only leading zeros before a small number.
    if (s.empty() || s.size() > 20) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    // strtoll alone would also take leading spaces and a plus sign; this check leaves digits after
    // an optional minus.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success. The ERANGE test matters for
    // --seed: 9999999999999999999 comes back as the largest long long, which the range check below
    // would let through.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE || *end) return false;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // Trailing text as in "0.02s" leaves end short of the terminator, "1e999" sets errno, and
    // "inf" and "nan" fail isfinite. out has been written even when this returns false, so callers
    // must not use it then.
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

}  // namespace

std::optional<Options> parseArgs(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // --name=value is --name value; the first "=" ends the name (--pref=KEY=INT).
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split: --pref=KEY=3 becomes --pref with KEY=3, while -h=1
        // stays whole and ends as an unknown argument.
        if (a.rfind("--", 0) == 0) {
            if (const auto eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        // Every option that takes a value refuses an empty one alike: "" never means "not given".
        auto value = [&](std::string& out) {
            if (inlineValue) {
                if (inlineValue->empty()) {
                    error = a + " needs a value";
                    return false;
                }
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            // Moves the outer loop's index too, so the value is not read again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        auto bad = [&](const std::string& message) {
            error = message;
            return std::nullopt;
        };
        const bool flag = a == "--headless" || a == "--help" || a == "-h" || a == "--version";
        if (flag && inlineValue) return bad(a + " takes no value");
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--screen") {
            if (!value(o.screen)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.content)) return std::nullopt;
        } else if (a == "--seed") {
            long long n;
            if (!value(v)) return std::nullopt;
            // The upper limit is the largest signed 64-bit number, so the cast to unsigned below
            // keeps the value as it is.
            if (!parseInt(v, 0, 9223372036854775807LL, n)) return bad("--seed expects a whole number, got " + eng::quoteToken(v));
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!parseReal(v, o.dt) || o.dt <= 0 || o.dt > 1)
                return bad("--dt expects seconds above 0 and at most 1, got " + eng::quoteToken(v));
            o.dtGiven = true;
        } else if (a == "--pixel-ratio") {
            if (!value(v)) return std::nullopt;
            if (!parseReal(v, o.pixelRatio) || !(o.pixelRatio >= 1) || o.pixelRatio > 4)
                return bad("--pixel-ratio expects a ratio from 1 to 4, got " + eng::quoteToken(v));
        } else if (a == "--frames") {
            long long n;
            if (!value(v)) return std::nullopt;
            // 0 is a real count and runs no frames; the default of -1 is what runMain reads as not
            // given.
            if (!parseInt(v, 0, 1000000000, n)) return bad("--frames expects a count from 0, got " + eng::quoteToken(v));
            o.frames = n;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // 1280x720 splits at the first x. A second x stays in the height part, so 1280x720x2
            // fails there, and x720 fails on its empty width.
            const auto x = v.find('x');
            long long w, h;
            if (x == std::string::npos || !parseInt(v.substr(0, x), 16, 16384, w) || !parseInt(v.substr(x + 1), 16, 16384, h))
                return bad("--size expects WxH in pixels (16 to 16384), got " + eng::quoteToken(v));
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--prefs") {
            if (!value(o.prefsFile)) return std::nullopt;
        } else if (a == "--pref" || a == "--pref-text") {
            if (!value(v)) return std::nullopt;
            const auto eq = v.find('=');
            // The first equals sign splits key from value, so the text in NAME=b=c is b=c. An
            // empty key is refused; an empty value is fine for --pref-text but fails parseInt for
            // --pref.
            if (eq == std::string::npos || eq == 0) return bad(a + " expects KEY=VALUE, got " + eng::quoteToken(v));
            const std::string key = v.substr(0, eq), val = v.substr(eq + 1);
            // What the store would not keep is refused here, not dropped without a word later.
            if (key.size() > eng::kMaxPrefKeyBytes)
                return bad(a + ": key " + eng::quoteToken(key) + " is longer than " + std::to_string(eng::kMaxPrefKeyBytes) + " bytes");
            if (!eng::validUtf8(key)) return bad(a + ": key " + eng::quoteToken(key) + " is not valid UTF-8");
            if (a == "--pref") {
                long long n;
                if (!parseInt(val, -2147483648LL, 2147483647LL, n))
                    return bad("--pref expects KEY=INT (32-bit), got " + eng::quoteToken(v));
                // The same key may be added twice. Session stores the entries in list order,
                // integers before texts.
                o.intPrefs.emplace_back(key, static_cast<int>(n));
            } else {
                if (val.size() > eng::kMaxPrefTextBytes)
                    return bad("--pref-text: the text of " + eng::quoteToken(key) + " is longer than " +
                               std::to_string(eng::kMaxPrefTextBytes) + " bytes");
                if (!eng::validUtf8(val)) return bad("--pref-text: the text of " + eng::quoteToken(key) + " is not valid UTF-8");
                o.textPrefs.emplace_back(key, val);
            }
        } else if (a == "--input") {
            if (!value(o.inputFile)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.logFile)) return std::nullopt;
        } else if (a == "--dump") {
            if (!value(o.dumpFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return std::nullopt;
        } else {
            // The name was cut at its equals sign above, so --foo=1 is reported as --foo.
            error = "unknown argument " + eng::quoteToken(a) + " (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
