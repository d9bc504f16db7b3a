#include "engine/prefs/PrefStore.h"

#include "engine/prefs/FilePrefStorage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace eng {

namespace {

constexpr std::size_t kMaxKeyBytes = 256;
constexpr std::size_t kMaxTextBytes = 4096;
constexpr std::size_t kMaxKeys = 4096;
constexpr std::size_t kMaxFileBytes = 1u << 20;
// Room for the header line ("TAVPREFS 1 xxxxxxxx 1048576\n" is 28 bytes).
constexpr std::size_t kHeaderReserve = 32;
constexpr std::size_t kMaxBodyBytes = kMaxFileBytes - kHeaderReserve;
// Widest int as text: "-2147483648".
constexpr std::size_t kWidestInt = 11;

constexpr std::string_view kMagic = "TAVPREFS";
constexpr std::string_view kVersion = "1";

using Value = std::variant<int, std::string>;
using ValueMap = std::map<std::string, Value>;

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

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace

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

namespace {

bool hasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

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

// Bytes this entry can take in a file: its line with an int at its widest.
std::size_t worstLineSize(const std::string& key, const Value& value) {
    const std::size_t valueSize =
        std::holds_alternative<int>(value) ? kWidestInt : escapedSize(std::get<std::string>(value));
    return 2 + escapedSize(key) + 1 + valueSize + 1;
}

std::string serialize(const ValueMap& values, std::size_t worstBody) {
    std::string body;
    body.reserve(worstBody);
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
    const std::uint32_t c = crc32(body);
    for (int k = 0; k < 8; ++k) crc[k] = kHex[(c >> (28 - 4 * k)) & 0xFu];
    crc[8] = '\0';
    std::string file;
    file.reserve(kHeaderReserve + body.size());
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

struct Generation {
    enum class Kind { Missing, Good, Damaged } kind = Kind::Missing;
    ValueMap values;
    std::size_t worstBody = 0;
    std::string why;  // what is wrong with a damaged file
};

Generation damaged(std::string why) {
    Generation g;
    g.kind = Generation::Kind::Damaged;
    g.why = std::move(why);
    return g;
}

template <typename T>
bool parseNumber(std::string_view s, T& out, int base = 10) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && end == s.data() + s.size();
}

Generation parse(std::string_view file) {
    if (file.empty()) return damaged("empty file");
    const std::size_t headerEnd = file.find('\n');
    if (headerEnd == std::string_view::npos || headerEnd > kHeaderReserve) return damaged("no header line");
    std::string_view header = file.substr(0, headerEnd);
    std::array<std::string_view, 4> fields;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const std::size_t space = header.find(' ');
        if ((space == std::string_view::npos) != (f == fields.size() - 1)) return damaged("bad header line");
        fields[f] = header.substr(0, space);
        header = space == std::string_view::npos ? std::string_view() : header.substr(space + 1);
    }
    if (fields[0] != kMagic) return damaged("not a preferences file");
    if (fields[1] != kVersion) return damaged("unsupported version '" + printableText(fields[1]) + "'");
    std::uint32_t crc = 0;
    std::size_t length = 0;
    if (fields[2].size() != 8 || fields[2].find_first_not_of("0123456789abcdef") != std::string_view::npos ||
        !parseNumber(fields[2], crc, 16) || fields[3].find_first_not_of("0123456789") != std::string_view::npos ||
        !parseNumber(fields[3], length)) {
        return damaged("bad header line");
    }
    const std::string_view body = file.substr(headerEnd + 1);
    if (body.size() != length) return damaged("truncated or extended: wrong length");
    if (crc32(body) != crc) return damaged("checksum mismatch");

    Generation g;
    g.kind = Generation::Kind::Good;
    std::size_t pos = 0;
    for (int lineNo = 1; pos < body.size(); ++lineNo) {
        const auto bad = [lineNo](const char* what) {
            return damaged(std::string(what) + " on line " + std::to_string(lineNo));
        };
        const std::size_t end = body.find('\n', pos);
        if (end == std::string_view::npos) return bad("unterminated entry");
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t tab = line.find('\t', 2);
        if (line.size() < 3 || (line[0] != 'i' && line[0] != 's') || line[1] != '\t' || hasNul(line) ||
            tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos) {
            return bad("bad entry");
        }
        std::optional<std::string> key = unescape(line.substr(2, tab - 2));
        if (!key) return bad("bad escape in key");
        if (key->size() > kMaxKeyBytes) return bad("key too long");
        const std::string_view field = line.substr(tab + 1);
        Value value;
        if (line[0] == 'i') {
            int n = 0;
            if (!parseNumber(field, n)) return bad("bad int");
            value = n;
        } else {
            std::optional<std::string> text = unescape(field);
            if (!text) return bad("bad escape in text");
            if (text->size() > kMaxTextBytes) return bad("text too long");
            value = std::move(*text);
        }
        g.worstBody += worstLineSize(*key, value);
        if (!g.values.emplace(std::move(*key), std::move(value)).second) return bad("duplicate key");
        if (g.values.size() > kMaxKeys) return bad("too many keys");
    }
    if (g.worstBody > kMaxBodyBytes) return damaged("too large");
    return g;
}

Generation readGeneration(PrefStorage& storage, PrefStorage::Slot slot) {
    PrefStorage::Read r = storage.read(slot, kMaxFileBytes);
    if (r.kind == PrefStorage::Read::Missing) return {};
    if (r.kind == PrefStorage::Read::Damaged) return damaged(std::move(r.why));
    return parse(r.bytes);
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore PrefStore::open(const std::string& path, PrefStatus* status) {
    if (path.empty()) {  // no file: the in-memory store
        if (status) *status = PrefStatus();
        return PrefStore();
    }
    return open(std::make_shared<FilePrefStorage>(path), status);
}

PrefStore PrefStore::open(std::shared_ptr<PrefStorage> storage, PrefStatus* status) {
    using Slot = PrefStorage::Slot;
    PrefStore store;
    PrefStatus result;
    if (!storage) {
        if (status) *status = result;
        return store;
    }
    store.storage_ = storage;
    const std::string path = storage->name(Slot::Newest);
    const std::string prevPath = storage->name(Slot::Previous);

    Generation newest = readGeneration(*storage, Slot::Newest);
    if (newest.kind == Generation::Kind::Good) {
        store.values_ = std::move(newest.values);
        store.worstBody_ = newest.worstBody;
        if (status) *status = result;
        return store;
    }
    Generation prev = readGeneration(*storage, Slot::Previous);
    if (newest.kind == Generation::Kind::Missing && prev.kind == Generation::Kind::Missing) {
        if (status) *status = result;  // a new store
        return store;
    }

    // A storage that cannot move a damaged snapshot aside now does it before its next write.
    auto setAside = [&](Slot slot, std::string& msg) {
        std::string error;
        const std::string aside = storage->keepAside(slot, error);
        if (!aside.empty()) {
            msg += ", kept as " + aside;
        } else {
            msg += ", could not be moved aside (" + error + ")";
            result.ok = false;
        }
    };

    std::string msg = "prefs: " + path;
    if (newest.kind == Generation::Kind::Damaged) {
        msg += " is damaged (" + newest.why + ")";
        setAside(Slot::Newest, msg);
    } else {
        msg += " is missing";
    }
    if (prev.kind == Generation::Kind::Good) {
        store.values_ = std::move(prev.values);
        store.worstBody_ = prev.worstBody;
        msg += "; loaded the previous generation " + prevPath;
    } else if (prev.kind == Generation::Kind::Missing) {
        msg += "; there is no previous generation; starting empty";
        result.ok = false;
    } else {
        msg += "; " + prevPath + " is damaged too (" + prev.why + ")";
        setAside(Slot::Previous, msg);
        msg += "; starting empty";
        result.ok = false;
    }
    store.dirty_ = true;
    result.message = printableText(msg);
    if (status) *status = result;
    return store;
}

int PrefStore::getInt(const std::string& key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

void PrefStore::setInt(const std::string& key, int value) { put(key, value); }

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

void PrefStore::setString(const std::string& key, const std::string& value) { put(key, value); }

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void PrefStore::addInt(const std::string& key, long long delta) {
    const auto it = values_.find(key);
    long long current = 0;
    if (it != values_.end()) {
        const int* i = std::get_if<int>(&it->second);
        if (!i) return;
        current = *i;
    }
    // current is within int, so these differences cannot overflow a long long.
    int next;
    if (delta > 0 && delta > INT_MAX - current) {
        next = INT_MAX;
    } else if (delta < 0 && delta < INT_MIN - current) {
        next = INT_MIN;
    } else {
        next = static_cast<int>(current + delta);
    }
    put(key, next);
}

bool PrefStore::dirty() const { return dirty_; }

void PrefStore::put(const std::string& key, Value value) {
    if (key.size() > kMaxKeyBytes || hasNul(key)) return;
    if (const std::string* text = std::get_if<std::string>(&value)) {
        if (text->size() > kMaxTextBytes || hasNul(*text)) return;
    }
    const auto it = values_.find(key);
    std::size_t oldSize = 0;
    if (it != values_.end()) {
        if (it->second == value) return;
        oldSize = worstLineSize(key, it->second);
    } else if (values_.size() >= kMaxKeys) {
        return;
    }
    const std::size_t newTotal = worstBody_ - oldSize + worstLineSize(key, value);
    if (newTotal > kMaxBodyBytes) return;
    worstBody_ = newTotal;
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(key, std::move(value));
    }
    dirty_ = true;
}

PrefStatus PrefStore::commit() {
    if (!storage_) {
        dirty_ = false;
        return {};
    }
    if (!dirty_) return {};

    const PrefStatus st = storage_->write(serialize(values_, worstBody_));
    if (st.ok) dirty_ = false;
    return st;
}

std::vector<std::pair<std::string, std::variant<int, std::string>>> PrefStore::entries() const {
    return {values_.begin(), values_.end()};
}

std::string PrefStore::path() const { return storage_ ? storage_->name(PrefStorage::Slot::Newest) : std::string(); }

}  // namespace eng
