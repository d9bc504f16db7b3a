#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string errText(int err) { return std::generic_category().message(err); }

// `s` with control bytes written as \n, \xNN, ..., so that status messages stay on one line.
std::string printable(std::string_view s) {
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
    if (fields[1] != kVersion) return damaged("unsupported version '" + printable(fields[1]) + "'");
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

Generation readGeneration(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return damaged("unreadable: " + errText(errno));
    }
    std::string bytes;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return damaged("not a regular file");
    } else if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        return damaged("too large (" + std::to_string(st.st_size) + " bytes)");
    } else {
        // Read one byte past the expected end to catch a file that grew after fstat.
        bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        while (got <= kMaxFileBytes) {
            if (got == bytes.size()) bytes.resize(std::min(kMaxFileBytes + 1, 2 * bytes.size()));
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (err != 0) return damaged("unreadable: " + errText(err));
    if (bytes.size() > kMaxFileBytes) return damaged("too large");
    return parse(bytes);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    // Some filesystems cannot sync a folder at all; their renames are as durable as they get.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
    ::close(fd);
    return err;
}

PrefStatus failure(const std::string& what, int err) {
    return {false, printable("prefs: " + what + ": " + errText(err))};
}

// Moves `file` to the first free `base + ".damaged-N"`; returns that name, or "" with `err` set.
// A hard link claims the name without ever replacing an existing file; what cannot be linked
// (a folder, say) is renamed after checking that the name is free.
std::string moveAside(const std::string& file, const std::string& base, int& err) {
    for (int n = 1; n < 100000; ++n) {
        const std::string aside = base + ".damaged-" + std::to_string(n);
        if (::link(file.c_str(), aside.c_str()) == 0) {
            if (::unlink(file.c_str()) == 0) return aside;
            err = errno;
            ::unlink(aside.c_str());
            return "";
        }
        if (errno == EEXIST) continue;
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno == ENOENT && ::rename(file.c_str(), aside.c_str()) == 0) return aside;
        err = errno;
        return "";
    }
    err = EEXIST;
    return "";
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore PrefStore::open(const std::string& path, PrefStatus* status) {
    PrefStore store;
    PrefStatus result;
    if (path.empty()) {  // no file: the in-memory store
        if (status) *status = result;
        return store;
    }
    store.path_ = path;
    const std::string prevPath = path + ".prev";

    Generation newest = readGeneration(path);
    if (newest.kind == Generation::Kind::Good) {
        store.values_ = std::move(newest.values);
        store.worstBody_ = newest.worstBody;
        if (status) *status = result;
        return store;
    }
    Generation prev = readGeneration(prevPath);
    if (newest.kind == Generation::Kind::Missing && prev.kind == Generation::Kind::Missing) {
        if (status) *status = result;  // a new store
        return store;
    }

    auto setAside = [&](const std::string& file, std::string& msg) {
        int err = 0;
        const std::string aside = moveAside(file, path, err);
        if (!aside.empty()) {
            msg += ", kept as " + aside;
        } else {
            msg += ", could not be moved aside (" + errText(err) + ")";
            store.pendingAside_.push_back(file);
            result.ok = false;
        }
    };

    std::string msg = "prefs: " + path;
    if (newest.kind == Generation::Kind::Damaged) {
        msg += " is damaged (" + newest.why + ")";
        setAside(path, msg);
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
        setAside(prevPath, msg);
        msg += "; starting empty";
        result.ok = false;
    }
    store.dirty_ = true;
    result.message = printable(msg);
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
    if (path_.empty()) {
        dirty_ = false;
        return {};
    }
    if (!dirty_) return {};

    // Damaged files that open() could not move aside go first, or the steps below would
    // overwrite or link them.
    while (!pendingAside_.empty()) {
        struct stat st {};
        const std::string& file = pendingAside_.back();
        if (::lstat(file.c_str(), &st) == 0) {
            int err = 0;
            if (moveAside(file, path_, err).empty()) return failure("cannot move the damaged " + file + " aside", err);
        } else if (errno != ENOENT) {
            return failure("cannot look at the damaged " + file, errno);
        }
        pendingAside_.pop_back();
    }

    const std::string tmp = path_ + ".tmp";
    const std::string prevTmp = path_ + ".prev.tmp";
    const std::string prev = path_ + ".prev";
    const std::string bytes = serialize(values_, worstBody_);

    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return failure("cannot clear the old " + tmp, errno);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failure("cannot create " + tmp, errno);
    int err = writeAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        return failure("cannot write " + tmp, err);
    }

    // Keep the current file as the previous generation.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0) {
        if (::unlink(prevTmp.c_str()) != 0 && errno != ENOENT) {
            err = errno;
            ::unlink(tmp.c_str());
            return failure("cannot clear the old " + prevTmp, err);
        }
        if (::link(path_.c_str(), prevTmp.c_str()) != 0 || ::rename(prevTmp.c_str(), prev.c_str()) != 0) {
            err = errno;
            ::unlink(prevTmp.c_str());
            ::unlink(tmp.c_str());
            return failure("cannot keep " + path_ + " as " + prev, err);
        }
        // rename() leaves both names when they already were the same file.
        ::unlink(prevTmp.c_str());
    } else if (errno != ENOENT) {
        err = errno;
        ::unlink(tmp.c_str());
        return failure("cannot look at " + path_, err);
    }

    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return failure("cannot rename " + tmp + " to " + path_, err);
    }
    err = syncFolder(folderOf(path_));
    if (err != 0) return failure("cannot sync the folder of " + path_, err);
    dirty_ = false;
    return {};
}

std::vector<std::pair<std::string, std::variant<int, std::string>>> PrefStore::entries() const {
    return {values_.begin(), values_.end()};
}

const std::string& PrefStore::path() const { return path_; }

}  // namespace eng
