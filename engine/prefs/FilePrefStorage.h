// The store's snapshots as files: `path` is the newest generation, `path + ".prev"` the one before.
//
// Write sequence: write `path + ".tmp"` and fsync it; hard-link the current file to
// `path + ".prev.tmp"` and rename that over `path + ".prev"` (so there is always a previous
// generation once two commits happened); rename the temp file over `path`; fsync the folder.
// The current file is replaced by an atomic rename and never goes missing in between. A failed
// write changes nothing on disk but stray temp files. If the final folder fsync fails the new
// file may already be in place; the write still reports the failure.
//
// Aside: a damaged file is renamed to `path + ".damaged-N"`, the first N not yet taken; a hard
// link claims the name, so nothing is ever overwritten.
//
// Only regular files are the store's: a folder, a device, a FIFO or a symbolic link at `path` or
// `path + ".prev"` is refused (read without following a link and without blocking, checked on
// the opened descriptor); it is never read, moved aside or replaced, and every write fails.
//
// The folder of `path` must exist: the storage never creates folders (a write then fails with a
// message). It needs a POSIX filesystem with hard links and atomic rename. One process at a time
// may own a store; there is no locking between processes.
#pragma once

#include <string>
#include <vector>

#include "engine/prefs/PrefFiles.h"
#include "engine/prefs/PrefStorage.h"

namespace eng {

class FilePrefStorage : public PrefStorage {
public:
    // `files`: the calls it makes (the system's; a test's simulated disk).
    explicit FilePrefStorage(std::string path, PrefFiles& files = PrefFiles::system());
    // Where a player's store lives on the desktop: $XDG_DATA_HOME/tavernola/prefs.txt, else
    // ~/.local/share/tavernola/prefs.txt; creates its folder (the one folder ever created).
    static std::string defaultPath();

    std::string name(Slot slot) const override;
    Read read(Slot slot, std::size_t maxBytes) override;
    std::string keepAside(Slot slot, std::string& error) override;
    PrefStatus write(std::string_view bytes) override;

private:
    std::string path_;
    PrefFiles& files_;
    // Damaged files that could not be moved aside yet; write() moves them first, so they are
    // never overwritten or linked.
    std::vector<std::string> pendingAside_;
    // The next ".damaged-N" to try: a folder with many of them is not searched from 1 each time.
    int nextAside_ = 1;
};

}  // namespace eng
