// The store's file: any bytes as the newest generation either load or are kept aside as damaged;
// what loads is saved and read back unchanged, and nothing the store did not write is touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = fuzz::scratchDir() + "/prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = dir + "/prefs.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    eng::PrefStatus st;
    eng::PrefStore store = eng::PrefStore::open(path, &st);
    if (st.message.find('\n') != std::string::npos) __builtin_trap();
    const auto loaded = store.entries();
    // A damaged file is kept aside byte for byte.
    if (!st.message.empty() && fs::exists(path + ".damaged-1")) {
        if (fs::file_size(path + ".damaged-1") != size) __builtin_trap();
    }
    store.setInt("fuzz.touched", 1);
    if (!store.commit().ok) __builtin_trap();
    eng::PrefStatus again;
    eng::PrefStore reread = eng::PrefStore::open(path, &again);
    if (!again.ok || !again.message.empty()) __builtin_trap();
    auto expected = loaded;
    bool replaced = false;
    for (auto& [k, v] : expected)
        if (k == "fuzz.touched") {
            v = 1;
            replaced = true;
        }
    if (!replaced) {
        expected.emplace_back("fuzz.touched", 1);
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    if (reread.entries() != expected) __builtin_trap();
    return 0;
}
