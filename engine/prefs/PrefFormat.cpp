/*
 * Turns a preference map into a checksummed text snapshot and back, and keeps count of how much
 * room the entries take. A snapshot is a header line with magic word, version, checksum and body
 * length, then one line per entry: type letter, tab, key, tab, value. Decoding proves length and
 * checksum before it looks at entries, then puts them through the same PrefBudget checks that
 * recount uses. The first fault rejects the whole snapshot, so a caller never gets part of one.
 */
#include "engine/prefs/PrefFormat.h"

#include <array>
#include <charconv>
#include <optional>
#include <system_error>

#include "engine/prefs/PrefStorage.h"

namespace eng {

namespace {

constexpr std::string_view kMagic = "TAVPREFS";
constexpr std::string_view kVersion = "1";
// Widest int as text: "-2147483648".
constexpr std::size_t kWidestInt = 11;

// Table for the common reflected CRC-32, one entry per byte value. For 128, seven shifts leave 1
// and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();

bool hasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// Must count the same four characters that appendEscaped doubles, or the budget drifts from the
// real size.
std::size_t escapedSize(std::string_view s) {
    std::size_t n = s.size();
    for (char c : s) {
        if (c == '\\' || c == '\n' || c == '\t' || c == '\r') ++n;
    }
    return n;
}

void appendEscaped(std::string& out, std::string_view s) {
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

// Undoes appendEscaped; a backslash at the very end or before an unknown letter gives nullopt.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

// Bytes this entry can take in a snapshot: its line with an int at its widest.
std::size_t worstLineSize(const std::string& key, const PrefValue& value) {
    // An int counts at its widest whatever its value, so changing a number never changes the size
    // used.
    const std::size_t valueSize =
        std::holds_alternative<int>(value) ? kWidestInt : escapedSize(std::get<std::string>(value));
    // Two bytes for type letter and tab, one for the second tab, one for the newline: key "hp"
    // with an int takes 2 + 2 + 1 + 11 + 1 = 17.
    return 2 + escapedSize(key) + 1 + valueSize + 1;
}

template <typename T>
bool parseNumber(std::string_view s, T& out, int base = 10) {
    if (s.empty()) return false;
    // The number must fill the whole field: "12x", "+5", " 5" and values out of range all fail.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

DecodedPrefs damaged(std::string why) {
    DecodedPrefs d;
    d.why = std::move(why);
    return d;
}

}  // namespace

// Starts and ends with all bits flipped, as CRC-32 does; empty input gives 0 and "123456789" gives
// 0xCBF43926.
std::uint32_t prefCrc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// For messages, not storage: a backslash passes unchanged, so the result cannot be reversed. Byte
// 0x1b becomes \x1b, while bytes from 0x80 up stay, which keeps UTF-8 readable.
std::string printableText(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xFu];
        } else {
            out += c;
        }
    }
    return out;
}

bool PrefBudget::isOwn(const std::string& key, const PrefValue& value) const {
    // Without a predicate no key is the game's own. A key or text over the own limits counts with
    // the others, so one key can change sides when its value grows.
    if (!own_ || key.size() > kOwnPrefKeyBytes) return false;
    const std::string* text = std::get_if<std::string>(&value);
    return (!text || text->size() <= kOwnPrefTextBytes) && own_(key);
}

std::string PrefBudget::check(const std::string& key, const PrefValue* old, const PrefValue& value) const {
    if (key.size() > kMaxPrefKeyBytes) return "key too long";
    if (hasNul(key)) return "NUL in the key";
    if (const std::string* text = std::get_if<std::string>(&value)) {
        if (text->size() > kMaxPrefTextBytes) return "text too long";
        if (hasNul(*text)) return "NUL in the text";
    }
    // Works on copies, so a refused change leaves the totals as they were.
    Use own = ownUse_, other = otherUse_;
    // The old value is taken off first, from the side it was counted on, so replacing an entry at
    // the key limit still passes.
    if (old) {
        Use& from = isOwn(key, *old) ? own : other;
        from.keys -= 1;
        from.bytes -= worstLineSize(key, *old);
    }
    const bool toOwn = isOwn(key, value);
    Use& to = toOwn ? own : other;
    to.keys += 1;
    to.bytes += worstLineSize(key, value);
    // Own entries are limited by number alone, as isOwn already bounds their sizes; a full budget
    // of other keys does not block them.
    if (toOwn) return own.keys > kOwnPrefKeys ? "too many of the game's own keys" : "";
    if (other.keys > kMaxPrefKeys) return "too many keys";
    if (other.bytes > kMaxPrefBodyBytes) return "too large";
    return "";
}

// Checks no limit itself. The old value must be the one counted before, or the totals go wrong.
void PrefBudget::apply(const std::string& key, const PrefValue* old, const PrefValue& value) {
    if (old) {
        Use& from = isOwn(key, *old) ? ownUse_ : otherUse_;
        from.keys -= 1;
        from.bytes -= worstLineSize(key, *old);
    }
    Use& to = isOwn(key, value) ? ownUse_ : otherUse_;
    to.keys += 1;
    to.bytes += worstLineSize(key, value);
}

std::string PrefBudget::recount(const PrefMap& values) {
    ownUse_ = otherUse_ = Use{};
    std::string why;
    for (const auto& [key, value] : values) {
        // Checked before it is counted, or the entry would count twice. After the first failure
        // counting goes on, so the totals cover the whole map.
        if (why.empty()) why = check(key, nullptr, value);
        apply(key, nullptr, value);
    }
    return why;
}

std::string encodePrefs(const PrefMap& values) {
    std::string body;
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            body += "i\t";
            appendEscaped(body, key);
            body += '\t';
            body += std::to_string(*i);
        } else {
            body += "s\t";
            appendEscaped(body, key);
            body += '\t';
            appendEscaped(body, std::get<std::string>(value));
        }
        body += '\n';
    }
    char crc[9];
    static constexpr char kHex[] = "0123456789abcdef";
    const std::uint32_t c = prefCrc32(body);
    // Highest four bits first, with shifts from 28 down to 0. Leading zeros stay, since
    // decodePrefs wants exactly eight digits.
    for (int k = 0; k < 8; ++k) crc[k] = kHex[(c >> (28 - 4 * k)) & 0xFu];
    crc[8] = '\0';
    std::string file;
    file.reserve(kPrefHeaderReserve + body.size());
    file += kMagic;
    file += ' ';
    file += kVersion;
    file += ' ';
    file += crc;
    file += ' ';
    file += std::to_string(body.size());
    file += '\n';
    file += body;
    return file;
}

DecodedPrefs decodePrefs(std::string_view file, const PrefOwnKeys& own) {
    if (file.empty()) return damaged("empty file");
    const std::size_t headerEnd = file.find('\n');
    if (headerEnd == std::string_view::npos || headerEnd > kPrefHeaderReserve) return damaged("no header line");
    std::string_view header = file.substr(0, headerEnd);
    std::array<std::string_view, 4> fields;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::size_t space = header.find(' ');
        // The first three fields must end in a space and the last must not, so both missing and
        // extra fields fail.
        if ((space == std::string_view::npos) != (f == fields.size() - 1)) return damaged("bad header line");
        fields[f] = header.substr(0, space);
        header = space == std::string_view::npos ? std::string_view() : header.substr(space + 1);
    }
    if (fields[0] != kMagic) return damaged("not a preferences file");
    if (fields[1] != kVersion) return damaged("unsupported version '" + printableText(fields[1]) + "'");
    std::uint32_t crc = 0;
    std::size_t length = 0;
    // The digit check comes first because from_chars would also take upper-case hex, which
    // encodePrefs never writes.
    if (fields[2].size() != 8 || fields[2].find_first_not_of("0123456789abcdef") != std::string_view::npos ||
        !parseNumber(fields[2], crc, 16) || fields[3].find_first_not_of("0123456789") != std::string_view::npos ||
        !parseNumber(fields[3], length)) {
        return damaged("bad header line");
    }
    const std::string_view body = file.substr(headerEnd + 1);
    // Compared before the checksum so that a cut-off file gets its own message.
    if (body.size() != length) return damaged("truncated or extended: wrong length");
    if (prefCrc32(body) != crc) return damaged("checksum mismatch");

    DecodedPrefs d;
    PrefBudget budget(own);
    std::size_t pos = 0;
    for (int lineNo = 1; pos < body.size(); ++lineNo) {
        const auto bad = [lineNo](const std::string& what) { return damaged(what + " on line " + std::to_string(lineNo)); };
        const std::size_t end = body.find('\n', pos);
        if (end == std::string_view::npos) return bad("unterminated entry");
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        // Starts past the type letter and its tab to find the end of the key. Tabs inside keys and
        // texts are escaped, so a further raw tab means a bad entry.
        const std::size_t tab = line.find('\t', 2);
        if (line.size() < 3 || (line[0] != 'i' && line[0] != 's') || line[1] != '\t' || hasNul(line) ||
            tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
            return bad("bad entry");
        }
        std::optional<std::string> key = unescape(line.substr(2, tab - 2));
        if (!key) return bad("bad escape in key");
        const std::string_view field = line.substr(tab + 1);
        PrefValue value;
        if (line[0] == 'i') {
            int n = 0;
            if (!parseNumber(field, n)) return bad("bad int");
            value = n;
        } else {
            std::optional<std::string> text = unescape(field);
            if (!text) return bad("bad escape in text");
            value = std::move(*text);
        }
        if (std::string why = budget.check(*key, nullptr, value); !why.empty()) {
            // The whole snapshot is over the size budget, not one line of it.
            return why == "too large" ? damaged(why) : bad(why);
        }
        // Must come before the emplace below, which moves the key and value away.
        budget.apply(*key, nullptr, value);
        if (!d.values.emplace(std::move(*key), std::move(value)).second) return bad("duplicate key");
    }
    // An empty body gets here too: the header "TAVPREFS 1 00000000 0" with its newline decodes to
    // no entries.
    d.ok = true;
    return d;
}

}  // namespace eng
