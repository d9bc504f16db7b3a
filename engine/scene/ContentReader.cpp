#include "engine/scene/ContentReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Format.h"

namespace eng {

namespace {

// Builds the tree as the reader goes, with a stack of its own: the reader itself keeps its place
// without recursion, and this never recurses either. Depth is refused as it is reached, before
// anything walks the tree (copying, comparing and writing JSON recurse).
class TreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json root;
    bool tooDeep = false;
    bool tooMany = false;
    std::string error;  // what the reader found wrong, as it words it

    bool null() { return put(Json()); }
    bool boolean(bool v) { return put(Json(v)); }
    bool number_integer(number_integer_t v) { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return put(Json(v)); }
    bool string(string_t& v) { return put(Json(std::move(v))); }
    bool binary(binary_t&) { return false; }  // never in JSON text
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> keep from
        // "parse error"; "[json.exception.out_of_range.406] number overflow parsing '1e400'" ->
        // keep what follows the bracket.
        std::string what = e.what();
        const std::size_t at = e.id >= 100 && e.id < 200 ? what.find("parse error") : what.find("] ");
        if (at != std::string::npos) what = what.substr(e.id >= 100 && e.id < 200 ? at : at + 2);
        error = what;
        return false;
    }

private:
    // An open array or object. An object's entries gather in a list of their own until it closes
    // (the map's own entries hold const keys, which a growing list would copy with their values),
    // with an index of the keys once there are many: a key given twice keeps its first place and
    // takes the last value, as a lookup by key would.
    struct Open {
        Json* node;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<std::uint32_t> index;  // open addressing: 0 empty, else a member's place + 1
    };
    static constexpr std::size_t kIndexFrom = 16;  // fewer keys: compared one by one

    // Where `key` is in the object's index, or the empty place where it would go.
    static std::size_t slot(const Open& o, const std::string& key) {
        const std::size_t mask = o.index.size() - 1;
        std::size_t at = std::hash<std::string>{}(key) & mask;
        while (o.index[at] && o.members[o.index[at] - 1].first != key) at = (at + 1) & mask;
        return at;
    }
    // The member named `key`, or null after noting in the index that it is the next one.
    static std::pair<std::string, Json>* member(Open& o, const std::string& key) {
        auto& m = o.members;
        if (m.size() < kIndexFrom) {
            for (auto& e : m)
                if (e.first == key) return &e;
            return nullptr;
        }
        if (o.index.size() < 2 * (m.size() + 1)) {
            // At most half full: grown to four places a member, every member placed again.
            o.index.assign(std::bit_ceil(4 * (m.size() + 1)), 0);
            for (std::size_t i = 0; i < m.size(); ++i) o.index[slot(o, m[i].first)] = static_cast<std::uint32_t>(i + 1);
        }
        const std::size_t at = slot(o, key);
        if (o.index[at]) return &m[o.index[at] - 1];
        o.index[at] = static_cast<std::uint32_t>(m.size() + 1);
        return nullptr;
    }

    bool count() {
        if (++values_ <= kMaxJsonValues) return true;
        tooMany = true;
        return false;
    }
    bool open(Json&& empty) {
        if (open_.size() >= kMaxJsonDepth) {
            tooDeep = true;
            return false;
        }
        if (!count()) return false;
        Json* node = place(std::move(empty));
        open_.push_back({node, {}, {}});
        return true;
    }
    bool close() {
        Open& o = open_.back();
        if (o.node->is_object()) {
            auto& entries = o.node->get_ref<Json::object_t&>();
            entries.reserve(o.members.size());
            for (auto& [k, v] : o.members) entries.emplace_back(std::move(k), std::move(v));
        }
        open_.pop_back();
        return true;
    }
    bool put(Json&& v) {
        if (!count()) return false;
        place(std::move(v));
        return true;
    }
    Json* place(Json&& v) {
        if (open_.empty()) {
            root = std::move(v);
            return &root;
        }
        Open& o = open_.back();
        if (o.node->is_array()) {
            auto& a = o.node->get_ref<Json::array_t&>();
            a.push_back(std::move(v));
            return &a.back();
        }
        if (auto* e = member(o, key_)) {
            e->second = std::move(v);
            return &e->second;
        }
        o.members.emplace_back(std::move(key_), std::move(v));
        return &o.members.back().second;
    }

    std::vector<Open> open_;
    std::string key_;
    std::size_t values_ = 0;
};

}  // namespace

std::string readFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once; the descriptor is then checked to be
    // a regular file, so no device, FIFO or folder (by name or behind a link) is ever read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EISDIR) throw EngineError(path + ": is a folder, not a file");
        throw EngineError(path + ": cannot be read");
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw EngineError(path + ": cannot be read");
    if (S_ISDIR(st.st_mode)) throw EngineError(path + ": is a folder, not a file");
    if (!S_ISREG(st.st_mode)) throw EngineError(path + ": not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw EngineError(path + ": file too large");
    // The size is read as the file grows too: a file that grows past the cap while read is refused.
    std::string out(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), maxBytes) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got > maxBytes) throw EngineError(path + ": file too large");
            out.resize(std::min(maxBytes + 1, 2 * out.size()));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EngineError(path + ": cannot be read");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) throw EngineError(path + ": file too large");
    out.resize(got);
    return out;
}

Json parseJsonText(const std::string& text, const std::string& name) {
    TreeBuilder b;
    if (Json::sax_parse(text, &b)) return std::move(b.root);
    if (b.tooDeep) throw EngineError(name + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (b.tooMany) throw EngineError(name + ": more than " + std::to_string(kMaxJsonValues) + " values");
    throw EngineError(name + ": " + oneLine(b.error, 200));
}

Json parseJsonFile(const std::string& path) { return parseJsonText(readFile(path, kMaxContentFileBytes), path); }

}  // namespace eng
