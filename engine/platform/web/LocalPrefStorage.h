// The preference store's storage in the browser: the two generations of the snapshot in local
// storage under "tavernola.prefs" (newest) and "tavernola.prefs.prev" (the one before). Every
// write is synchronous, so a commit is stored before the frame that made it ends and closing the
// tab right after loses nothing. A write copies the newest to the previous key first, then puts
// the new bytes in; a tab closed in between leaves both keys holding the same good snapshot. A
// damaged generation is moved to "tavernola.prefs.damaged-N", the first N not yet taken; when the
// browser refuses that copy, every write fails until it succeeds.
#pragma once

#include <string>
#include <vector>

#include "engine/prefs/PrefStorage.h"

namespace eng {

class LocalPrefStorage : public PrefStorage {
public:
    // Keys start with `prefix` ("tavernola.prefs").
    explicit LocalPrefStorage(std::string prefix = "tavernola.prefs") : prefix_(std::move(prefix)) {}

    std::string name(Slot slot) const override;
    Read read(Slot slot, std::size_t maxBytes) override;
    std::string keepAside(Slot slot, std::string& error) override;
    PrefStatus write(std::string_view bytes) override;

private:
    std::string key(Slot slot) const { return slot == Slot::Newest ? prefix_ : prefix_ + ".prev"; }

    std::string prefix_;
    // Damaged generations that could not be copied aside yet: write() tries them first and fails
    // while it cannot, so they are never overwritten.
    std::vector<Slot> pendingAside_;
};

}  // namespace eng
