// Where the preference store keeps its snapshots: a small interface with one implementation per
// kind of storage. Files (FilePrefStorage.h) serve the desktop, the headless runner and Android;
// the browser's local storage will be another, written synchronously on every commit. The store
// (PrefStore.h) does everything else the same on all of them: the snapshot's format and checks,
// the fall back to the previous generation, and its messages.
//
// A storage holds two generations of one snapshot, the newest and the one before it, and:
//   - reads either as bytes, or says it is missing, or damaged with a reason;
//   - moves a damaged one aside under a name never used before (nothing is overwritten), and
//     when it cannot, keeps trying first thing in the next write (which fails while it cannot);
//   - writes a new newest generation all or nothing, the old newest becoming the previous one;
//     an ok result means the bytes survive a crash or a power cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Result of opening or committing; message is a one-line human-readable text ("" when all is well).
struct PrefStatus {
    bool ok = true;
    std::string message;
};

class PrefStorage {
public:
    // The two generations.
    enum class Slot { Newest, Previous };
    // What reading a generation found.
    struct Read {
        enum Kind { Missing, Bytes, Damaged } kind = Missing;
        std::string bytes;  // Bytes: the snapshot as written
        std::string why;    // Damaged: what is wrong ("unreadable: ...", "too large", ...)
    };

    virtual ~PrefStorage() = default;
    // How messages name a generation (a file's path, a local storage key).
    virtual std::string name(Slot slot) const = 0;
    // Reads a generation; one longer than `maxBytes` is damaged ("too large").
    virtual Read read(Slot slot, std::size_t maxBytes) = 0;
    // Moves a damaged generation aside; returns its new name, or "" and sets `error` to why not.
    virtual std::string keepAside(Slot slot, std::string& error) = 0;
    // Makes `bytes` the newest generation (see above); on failure nothing that was good is lost.
    virtual PrefStatus write(std::string_view bytes) = 0;
};

// `s` with control bytes written as \n, \xNN, ..., so that status messages stay on one line.
std::string printableText(std::string_view s);

}  // namespace eng
