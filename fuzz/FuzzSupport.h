// Shared by the fuzz harnesses: a scratch folder that lives as long as the fuzzing process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// A fresh folder under the temp folder, removed when the process exits normally.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavernola-fuzz-XXXXXX";
        if (!mkdtemp(t.data())) std::abort();
        return t;
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } remover;
    return dir;
}

}  // namespace fuzz
