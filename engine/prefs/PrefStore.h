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
// Commit sequence: write `path + ".tmp"` and fsync it; hard-link the current file to
// `path + ".prev.tmp"` and rename that over `path + ".prev"` (so there is always a previous
// generation once two commits happened); rename the temp file over `path`; fsync the folder.
// The current file is replaced by an atomic rename and never goes missing in between.
//
// The folder of `path` must exist: the store never creates folders (commit then fails with a
// message). It needs a POSIX filesystem with hard links and atomic rename. One process at a time
// may own a store; there is no locking between processes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// Result of opening or committing; message is a one-line human-readable text ("" when all is well).
struct PrefStatus {
    bool ok = true;
    std::string message;
};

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
    // Writes the store durably if dirty (see the commit sequence above). On failure returns
    // ok=false with the reason, keeps the data in memory (still dirty) and leaves the last good
    // files untouched. If the final folder fsync fails the new file may already be in place; the
    // commit still reports the failure and stays dirty.
    PrefStatus commit();
    // All entries in key order, for the scene dump: ints as ints, texts as texts.
    std::vector<std::pair<std::string, std::variant<int, std::string>>> entries() const;
    // The file of the newest generation; "" for an in-memory store.
    const std::string& path() const;

private:
    using Value = std::variant<int, std::string>;

    // Stores `value` at `key` if it fits the limits; marks the store dirty when something changed.
    void put(const std::string& key, Value value);

    std::map<std::string, Value> values_;
    std::string path_;
    bool dirty_ = false;
    // Size of the largest body the current entries could make (ints at their widest).
    std::size_t worstBody_ = 0;
    // Damaged files that open() could not move aside; commit() moves them first, so they are
    // never overwritten.
    std::vector<std::string> pendingAside_;
};

}  // namespace eng
