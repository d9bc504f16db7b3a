// The player's durable key/value store: coins, unlocks, settings, progress.
//
// What the store promises
// - A commit that returned ok is on disk: a crash, a kill or a power cut afterwards never takes
//   it back. A commit interrupted half-way leaves the previous commit readable.
// - Nothing is ever silently lost: a file that fails its checks is renamed aside to
//   `path + ".damaged-N"` (the first N not yet taken; nothing is overwritten or deleted) and the
//   store falls back to the previous generation `path + ".prev"`, or starts empty when that is
//   damaged too. PrefStatus says what happened.
// - A failed commit (disk full, no permission, folder gone, ...) changes nothing on disk but stray
//   temp files, keeps every value in memory and leaves the store dirty, so a later commit can
//   still save it.
// - Whatever the setters accept can be written and read back: keys and texts are any bytes but
//   NUL, ints are 32-bit signed.
//
// Limits (a tampered or corrupted file stays harmless): keys up to 256 bytes, texts up to 4096
// bytes, at most 4096 keys, files up to 1 MiB. Setters ignore a write that breaks a limit; the
// size limit is checked against the largest file the store could become, every int counted at
// its widest ("-2147483648"), so growing numbers never push a saved file past the limit.
// A file that breaks a limit counts as damaged.
//
// File format (text, one file per generation):
//   TAVPREFS 1 <crc32 of body, 8 lowercase hex digits> <body length in bytes>\n
//   <body>
// The body has one line per key in byte order of the keys:
//   i<TAB><key><TAB><decimal int>\n
//   s<TAB><key><TAB><text>\n
// In keys and texts a backslash, newline, tab and carriage return are written as \\ \n \t \r;
// every other byte is written as it is. An unknown version, a wrong length or checksum, a bad
// line, a duplicate key or an unknown escape makes the file damaged.
//
// Where the snapshots live is the storage's business (PrefStorage.h): files with generations by
// default (FilePrefStorage.h, which also describes the write sequence), local storage in a browser.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/prefs/PrefStorage.h"

namespace eng {

class PrefStore {
public:
    // An empty in-memory store with no file (commit() is a no-op that succeeds).
    PrefStore();

    // Opens the store kept at `path` (the newest good generation). A damaged or unreadable newest
    // file falls back to the previous generation (ok, with a message); when neither can be read, the
    // damaged files are moved aside and the store starts empty (not ok). No file at all is a new,
    // empty store (ok, no message). After a recovery the store is dirty, so the next commit writes
    // a healthy newest file. `status` may be null.
    static PrefStore open(const std::string& path, PrefStatus* status);
    // The same on any storage (null: the in-memory store).
    static PrefStore open(std::shared_ptr<PrefStorage> storage, PrefStatus* status);

    // The int at `key`; fallback when absent or when the key holds a text.
    int getInt(const std::string& key, int fallback = 0) const;
    // Stores an int at `key`, replacing an int or a text.
    void setInt(const std::string& key, int value);
    // The text at `key`; fallback when absent or when the key holds an int.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // Stores a text at `key`, replacing an int or a text.
    void setString(const std::string& key, const std::string& value);
    // Whether `key` holds an int or a text.
    bool hasKey(const std::string& key) const;
    // Adds to an integer key with saturation at INT_MIN/INT_MAX (coins never wrap around); an
    // absent key counts as 0; a key holding a text is left alone.
    void addInt(const std::string& key, long long delta);
    // Whether a write changed something since the last successful commit (or after a recovery).
    bool dirty() const;
    // Writes the store durably if dirty (the storage's write). On failure returns
    // ok=false with the reason, keeps the data in memory (still dirty) and leaves the last good
    // files untouched. If the final folder fsync fails the new file may already be in place; the
    // commit still reports the failure and stays dirty.
    PrefStatus commit();
    // All entries in key order, for the scene dump: ints as ints, texts as texts.
    std::vector<std::pair<std::string, std::variant<int, std::string>>> entries() const;
    // How the storage names the newest generation (the file); "" for an in-memory store.
    std::string path() const;

private:
    using Value = std::variant<int, std::string>;

    // Stores `value` at `key` if it fits the limits; marks the store dirty when something changed.
    void put(const std::string& key, Value value);

    std::map<std::string, Value> values_;
    // Shared by copies of the store; null for the in-memory store.
    std::shared_ptr<PrefStorage> storage_;
    bool dirty_ = false;
    // Size of the largest body the current entries could make (ints at their widest).
    std::size_t worstBody_ = 0;
};

}  // namespace eng
