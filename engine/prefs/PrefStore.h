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
// Limits and file format: PrefFormat.h. A setter that breaks a limit stores nothing and returns
// false; the refusal is kept for the caller to report (takeRefusals), never dropped silently. The
// game's own keys (named at open) have a room of their own, so they always fit.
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

#include "engine/prefs/PrefFormat.h"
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
    // a healthy newest file. A folder, device, FIFO or link in the place of a generation is
    // refused (not ok, `refused`): left alone, the store empty and every commit failing. `status`
    // may be null. `own` tells the game's own keys (see PrefFormat.h).
    static PrefStore open(const std::string& path, PrefStatus* status, PrefOwnKeys own = {});
    // The same on any storage (null: the in-memory store).
    static PrefStore open(std::shared_ptr<PrefStorage> storage, PrefStatus* status, PrefOwnKeys own = {});
    // An in-memory store that knows the game's own keys.
    explicit PrefStore(PrefOwnKeys own);

    // The int at `key`; fallback when absent or when the key holds a text.
    int getInt(const std::string& key, int fallback = 0) const;
    // Stores an int at `key`, replacing an int or a text; false (nothing stored) past a limit.
    bool setInt(const std::string& key, int value);
    // The text at `key`; fallback when absent or when the key holds an int.
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // Stores a text at `key`, replacing an int or a text; false (nothing stored) past a limit.
    bool setString(const std::string& key, const std::string& value);
    // Whether `key` holds an int or a text.
    bool hasKey(const std::string& key) const;
    // Adds to an integer key with saturation at INT_MIN/INT_MAX (coins never wrap around); an
    // absent key counts as 0; a key holding a text is left alone. False when nothing could be stored.
    bool addInt(const std::string& key, long long delta);
    // The writes refused since the last call, one line each ("KEY not stored: too many keys"),
    // oldest first (at most kMaxRefusalsKept, then a line saying how many more).
    std::vector<std::string> takeRefusals();
    static constexpr std::size_t kMaxRefusalsKept = 16;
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
    using Value = PrefValue;

    // Stores `value` at `key` if it fits the limits; marks the store dirty when something changed.
    bool put(const std::string& key, Value value);

    PrefMap values_;
    PrefBudget budget_;
    std::vector<std::string> refusals_;
    std::size_t refusalsDropped_ = 0;
    // Shared by copies of the store; null for the in-memory store.
    std::shared_ptr<PrefStorage> storage_;
    bool dirty_ = false;
    // Why the storage was refused at open ("" when it was not); every commit then fails with it.
    std::string refused_;
};

}  // namespace eng
