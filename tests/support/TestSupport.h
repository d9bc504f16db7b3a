// Helpers shared by the test programs.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Result of running the game binary.
struct ProcessResult {
    int status = -1;          // exit status, or -1 when it did not exit normally
    std::string out, err;
};

// Runs `argv[0]` with the rest of `argv` as its arguments (no shell involved).
ProcessResult runProgram(const std::vector<std::string>& argv);
// Runs the built game binary with these arguments.
ProcessResult runTavernola(const std::vector<std::string>& args);

// A fresh empty folder under the temp folder ($TMPDIR, else /tmp). The caller removes it when it
// is done; whatever is left is removed when the test program ends (not in a forked child), so a
// test that stops at a failed assertion leaves nothing behind either.
std::string makeTempDir(const std::string& prefix);

// A temp folder for one scope: made fresh, removed with everything in it at the scope's end.
struct TempDir {
    explicit TempDir(const std::string& prefix) : path(makeTempDir(prefix)) {}
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string path;
};
// Writes a file (creating nothing else); returns its path.
std::string writeFile(const std::string& path, const std::string& text);
// Reads a whole file ("" when missing).
std::string readFile(const std::string& path);

}  // namespace testing_support
