// Shared by the fuzz harnesses: a scratch folder for the fuzzing process.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// A folder "tavernola-fuzz-PID" under the temp folder. libFuzzer ends its process without running
// destructors, so each harness removes the folders of processes that are gone when it starts.
inline const std::string& scratchDir() {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        const char* tmp = std::getenv("TMPDIR");
        const fs::path base = tmp && *tmp ? tmp : "/tmp";
        const std::string prefix = "tavernola-fuzz-";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        const fs::path mine = base / (prefix + std::to_string(::getpid()));
        fs::remove_all(mine, ec);
        fs::create_directories(mine);
        return mine.string();
    }();
    return dir;
}

}  // namespace fuzz
