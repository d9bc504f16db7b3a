/*
 * Stores preference snapshots under two browser storage keys, returning each refusal as an error.
 * write() first retries what keepAside() left in pendingAside_, then shifts the generations.
 * read() checks only presence and size, not content.
 */
#include "engine/platform/web/LocalPrefStorage.h"

#include "engine/platform/web/WebStorage.h"

namespace eng {

std::string LocalPrefStorage::name(Slot slot) const { return "local storage " + key(slot); }

PrefStorage::Read LocalPrefStorage::read(Slot slot, std::size_t maxBytes) {
    Read r;
    auto bytes = web::storageRead(key(slot));
    if (!bytes) return r;
    if (bytes->size() > maxBytes) {
        r.kind = Read::Damaged;
        r.why = "too large";
        return r;
    }
    r.kind = Read::Bytes;
    r.bytes = std::move(*bytes);
    return r;
}

std::string LocalPrefStorage::keepAside(Slot slot, std::string& error) {
    const auto bytes = web::storageRead(key(slot));
    if (!bytes) {
        error = "it is gone";
        return "";
    }
    // The original key is removed only once its copy is stored, so a refused write loses nothing.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = prefix_ + ".damaged-" + std::to_string(n);
        if (web::storageRead(aside)) continue;
        if (!web::storageWrite(aside, *bytes)) break;
        web::storageRemove(key(slot));
        return aside;
    }
    error = "the browser refused to store a copy";
    pendingAside_.push_back(slot);
    return "";
}

PrefStatus LocalPrefStorage::write(std::string_view bytes) {
    while (!pendingAside_.empty()) {
        std::string error;
        const Slot slot = pendingAside_.back();
        pendingAside_.pop_back();
        // A failing keepAside() puts the slot back in the list, so popping it beforehand does not
        // forget it; a slot whose key has vanished is dropped.
        if (web::storageRead(key(slot)) && keepAside(slot, error).empty())
            return {false, "cannot keep the damaged " + key(slot) + " aside: " + error};
    }
    // After a damaged newest has been moved aside there is nothing to shift, and the previous
    // generation stays untouched.
    if (const auto newest = web::storageRead(key(Slot::Newest))) {
        if (!web::storageWrite(key(Slot::Previous), *newest))
            return {false, "the browser refused to store " + key(Slot::Previous)};
    }
    if (!web::storageWrite(key(Slot::Newest), std::string(bytes)))
        return {false, "the browser refused to store " + key(Slot::Newest)};
    return {};
}

}  // namespace eng
