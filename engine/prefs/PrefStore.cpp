/*
 * Keeps the entries in memory as a map and moves them to and from storage as whole snapshots.
 * Opening reads the newest generation and turns to the previous one only when the newest is not
 * good, then recounts the limits for whatever it loaded. Every setter ends in put(), which checks
 * the budget, updates the map and marks the store dirty. commit() encodes the whole map and clears
 * the dirty mark only once the storage reports success. The map and the budget's counts must
 * change together, or later limit checks would work from wrong totals.
 */
#include "engine/prefs/PrefStore.h"

#include "engine/prefs/FilePrefStorage.h"

#include <climits>
#include <string_view>

namespace eng {

namespace {

// The outcome of reading one generation: `values` is filled only for Good, `why` for Damaged and
// Refused. A default one is Missing, which open() relies on for a previous generation it never
// read.
struct Generation {
    enum class Kind { Missing, Good, Damaged, Refused } kind = Kind::Missing;
    PrefMap values;
    std::string why;  // what is wrong with a damaged file
};

Generation damaged(std::string why) {
    Generation g;
    g.kind = Generation::Kind::Damaged;
    g.why = std::move(why);
    return g;
}

Generation parse(std::string_view bytes, const PrefOwnKeys& own) {
    DecodedPrefs d = decodePrefs(bytes, own);
    if (!d.ok) return damaged(std::move(d.why));
    Generation g;
    g.kind = Generation::Kind::Good;
    g.values = std::move(d.values);
    return g;
}

// Folds two layers of failure into one kind: the storage may report the bytes as damaged, and
// bytes it did deliver may still fail the format checks in parse(). Either way the caller sees
// Damaged with a reason.
Generation readGeneration(PrefStorage& storage, PrefStorage::Slot slot, const PrefOwnKeys& own) {
    PrefStorage::Read r = storage.read(slot, kMaxPrefFileBytes);
    if (r.kind == PrefStorage::Read::Missing) return {};
    if (r.kind == PrefStorage::Read::Damaged) return damaged(std::move(r.why));
    if (r.kind == PrefStorage::Read::Refused) {
        Generation g;
        g.kind = Generation::Kind::Refused;
        g.why = std::move(r.why);
        return g;
    }
    return parse(r.bytes, own);
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(PrefOwnKeys own) : budget_(std::move(own)) {}

PrefStore PrefStore::open(const std::string& path, PrefStatus* status, PrefOwnKeys own) {
    if (path.empty()) {  // no file: the in-memory store
        if (status) *status = PrefStatus();
        return PrefStore(std::move(own));
    }
    return open(std::make_shared<FilePrefStorage>(path), status, std::move(own));
}

PrefStore PrefStore::open(std::shared_ptr<PrefStorage> storage, PrefStatus* status, PrefOwnKeys own) {
    using Slot = PrefStorage::Slot;
    // `own` is copied here, not moved, because reading the generations below still needs it to
    // tell which budget an entry counts against.
    PrefStore store(own);
    PrefStatus result;
    if (!storage) {
        if (status) *status = result;
        return store;
    }
    store.storage_ = storage;
    const std::string path = storage->name(Slot::Newest);
    const std::string prevPath = storage->name(Slot::Previous);

    Generation newest = readGeneration(*storage, Slot::Newest, own);
    Generation prev;
    // With a good newest generation the previous one is not read at all, so its state goes
    // unreported.
    if (newest.kind != Generation::Kind::Good) prev = readGeneration(*storage, Slot::Previous, own);
    // Something the store did not write in the place of a generation: not opened, left alone.
    for (const auto& [g, name] : {std::pair{&newest, path}, std::pair{&prev, prevPath}}) {
        // This runs before any setAside(), so a refused generation in either slot ends the opening
        // with nothing renamed.
        if (g->kind != Generation::Kind::Refused) continue;
        result = {false, printableText("prefs: " + name + " is " + g->why + ", not a preferences file; left alone"), true};
        store.refused_ = result.message;
        if (status) *status = result;
        return store;
    }
    if (newest.kind == Generation::Kind::Good) {
        store.values_ = std::move(newest.values);
        // The entries were put in the map directly, not through put(), so the budget has to count
        // them here before the first setter runs.
        store.budget_.recount(store.values_);
        if (status) *status = result;
        return store;
    }
    if (newest.kind == Generation::Kind::Missing && prev.kind == Generation::Kind::Missing) {
        if (status) *status = result;  // a new store
        // Leaves the store clean: a commit before the first change writes nothing.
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
            // Makes the status not ok even if the previous generation then loads well.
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
        store.budget_.recount(store.values_);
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
    // Set even when starting empty, so the next commit writes a snapshot without any setter being
    // called.
    store.dirty_ = true;
    result.message = printableText(msg);
    if (status) *status = result;
    return store;
}

int PrefStore::getInt(const std::string& key, int fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // get_if gives null when the entry holds a text, so a type mismatch ends in the fallback
    // instead of an exception.
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

bool PrefStore::setInt(const std::string& key, int value) { return put(key, value); }

std::string PrefStore::getString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

bool PrefStore::setString(const std::string& key, const std::string& value) { return put(key, value); }

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// Works out the new value in long long, clamps it to int and leaves limits and the dirty mark to
// put(). Adding 0 to an absent key still creates it with the value 0.
bool PrefStore::addInt(const std::string& key, long long delta) {
    const auto it = values_.find(key);
    long long current = 0;
    if (it != values_.end()) {
        const int* i = std::get_if<int>(&it->second);
        if (!i) return false;
        current = *i;
    }
    // current is within int, so these differences cannot overflow a long long.
    int next;
    // Compares delta with the room left instead of summing first, since current + delta could
    // itself overflow for a huge delta. With current 2147483600 the room is 47, so a delta of 100
    // gives INT_MAX.
    if (delta > 0 && delta > INT_MAX - current) {
        next = INT_MAX;
    } else if (delta < 0 && delta < INT_MIN - current) {
        next = INT_MIN;
    } else {
        next = static_cast<int>(current + delta);
    }
    return put(key, next);
}

bool PrefStore::dirty() const { return dirty_; }

bool PrefStore::put(const std::string& key, Value value) {
    const auto it = values_.find(key);
    const Value* old = it != values_.end() ? &it->second : nullptr;
    // Rewriting an equal value succeeds without marking the store dirty, which saves a write at
    // the next commit. Int 5 and text "5" are different values here.
    if (old && *old == value) return true;
    if (std::string why = budget_.check(key, old, value); !why.empty()) {
        if (refusals_.size() < kMaxRefusalsKept) {
            refusals_.push_back(printableText(key.substr(0, 64) + (key.size() > 64 ? "..." : "") + " not stored: " + why));
        } else {
            ++refusalsDropped_;
        }
        return false;
    }
    // Must come before the assignment below: `old` points into the map entry, and `value` is moved
    // from there.
    budget_.apply(key, old, value);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(key, std::move(value));
    }
    dirty_ = true;
    return true;
}

std::vector<std::string> PrefStore::takeRefusals() {
    std::vector<std::string> out = std::move(refusals_);
    refusals_.clear();
    // After 20 refusals the caller gets 16 lines and then "4 more writes not stored".
    if (refusalsDropped_ > 0) out.push_back(std::to_string(refusalsDropped_) + " more writes not stored");
    refusalsDropped_ = 0;
    return out;
}

PrefStatus PrefStore::commit() {
    if (!storage_) {
        dirty_ = false;
        return {};
    }
    if (!dirty_) return {};
    if (!refused_.empty()) return {false, refused_, true};

    const PrefStatus st = storage_->write(encodePrefs(values_));
    // On failure the mark stays, so the next commit tries again with the values held by then.
    if (st.ok) dirty_ = false;
    return st;
}

std::vector<std::pair<std::string, std::variant<int, std::string>>> PrefStore::entries() const {
    return {values_.begin(), values_.end()};
}

std::string PrefStore::path() const { return storage_ ? storage_->name(PrefStorage::Slot::Newest) : std::string(); }

}  // namespace eng
