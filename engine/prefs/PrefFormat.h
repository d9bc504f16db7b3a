// The preference store's snapshot format and its limits: how a map of keys to values becomes the
// bytes of one generation and back, and what a snapshot may hold. The store (PrefStore.h) decides
// what to do with a snapshot; this file only writes and checks one.
//
// File format (text, one snapshot per generation):
//   TAVPREFS 1 <crc32 of body, 8 lowercase hex digits> <body length in bytes>\n
//   <body>
// The body has one line per key in byte order of the keys:
//   i<TAB><key><TAB><decimal int>\n
//   s<TAB><key><TAB><text>\n
// In keys and texts a backslash, newline, tab and carriage return are written as \\ \n \t \r;
// every other byte is written as it is. An unknown version, a wrong length or checksum, a bad
// line, a duplicate key or an unknown escape makes the snapshot damaged.
//
// Limits (a tampered or corrupted file stays harmless): keys up to 256 bytes, texts up to 4096
// bytes, no NUL in either. Entries share two budgets:
//   - the game's own entries (a key the store was told is the game's, a key of up to 64 bytes and
//     an int or a text of up to 64 bytes): at most 256 of them, in a room of their own, so a
//     store full of other keys still takes every coin, unlock and level the game writes;
//   - every other entry: at most 4096 keys and a body of 1 MiB less the header.
// Sizes are counted against the largest snapshot the entries could become, every int at its
// widest ("-2147483648"), so growing numbers never push a saved file past a limit. A snapshot
// that breaks a limit is damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

using PrefValue = std::variant<int, std::string>;
using PrefMap = std::map<std::string, PrefValue>;
// Says whether a key is one the game itself writes (see Limits); empty: none is.
using PrefOwnKeys = std::function<bool(const std::string&)>;

inline constexpr std::size_t kMaxPrefKeyBytes = 256;
inline constexpr std::size_t kMaxPrefTextBytes = 4096;
// Other entries' budget.
inline constexpr std::size_t kMaxPrefKeys = 4096;
// Room for the header line ("TAVPREFS 1 xxxxxxxx 1114112\n" is 28 bytes).
inline constexpr std::size_t kPrefHeaderReserve = 32;
inline constexpr std::size_t kMaxPrefBodyBytes = (1u << 20) - kPrefHeaderReserve;
// The game's own entries' budget.
inline constexpr std::size_t kOwnPrefKeys = 256;
inline constexpr std::size_t kOwnPrefKeyBytes = 64;
inline constexpr std::size_t kOwnPrefTextBytes = 64;
inline constexpr std::size_t kOwnPrefBodyBytes = kOwnPrefKeys * (2 + 2 * kOwnPrefKeyBytes + 1 + 2 * kOwnPrefTextBytes + 1);
// The largest snapshot both budgets allow.
inline constexpr std::size_t kMaxPrefFileBytes = kPrefHeaderReserve + kMaxPrefBodyBytes + kOwnPrefBodyBytes;

// How much of the two budgets a map of entries takes.
class PrefBudget {
public:
    explicit PrefBudget(PrefOwnKeys own = {}) : own_(std::move(own)) {}
    // Why storing `value` at `key` would break a limit ("text too long", "too many keys", ...),
    // or "" when it fits; `old` is the entry it replaces, null for a new key.
    std::string check(const std::string& key, const PrefValue* old, const PrefValue& value) const;
    // Counts the change check() accepted.
    void apply(const std::string& key, const PrefValue* old, const PrefValue& value);
    // Recounts `values` from nothing (after the own keys changed); "" or why they do not fit.
    std::string recount(const PrefMap& values);

private:
    struct Use {
        std::size_t keys = 0;
        std::size_t bytes = 0;
    };
    bool isOwn(const std::string& key, const PrefValue& value) const;

    PrefOwnKeys own_;
    Use ownUse_, otherUse_;
};

// The snapshot of `values`.
std::string encodePrefs(const PrefMap& values);

// What reading a snapshot found: its entries, or why it is damaged.
struct DecodedPrefs {
    bool ok = false;
    PrefMap values;
    std::string why;
};
// Reads and checks a snapshot (format and limits, with `own` telling the game's keys).
DecodedPrefs decodePrefs(std::string_view bytes, const PrefOwnKeys& own);

// The checksum of the format (CRC-32, the polynomial of zip and PNG).
std::uint32_t prefCrc32(std::string_view bytes);

}  // namespace eng
