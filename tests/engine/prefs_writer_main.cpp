// Helper for the preference store's kill test: commits "counter" = 1, 2, 3, ... (continuing after
// whatever the store already holds) and confirms each committed value on stdout, one per line,
// until it is killed.
#include <iostream>

#include "engine/prefs/PrefStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: prefs_writer STORE_PATH\n";
        return 2;
    }
    eng::PrefStatus status;
    eng::PrefStore store = eng::PrefStore::open(argv[1], &status);
    if (!status.ok) {
        std::cerr << "prefs_writer: " << status.message << '\n';
        return 3;
    }
    for (int i = store.getInt("counter") + 1;; ++i) {
        store.setInt("counter", i);
        const eng::PrefStatus committed = store.commit();
        if (!committed.ok) {
            std::cerr << "prefs_writer: " << committed.message << '\n';
            return 4;
        }
        std::cout << i << '\n' << std::flush;
    }
}
